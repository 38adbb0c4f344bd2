<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
<context>
    <name>ABOUTBOX</name>
    <message>
        <source>About Sonavel</source>
        <translation>Acerca de Sonavel</translation>
    </message>
    <message>
        <source>Sonavel for Linux</source>
        <translation>Sonavel para Linux</translation>
    </message>
    <message>
        <source>Version 1.01</source>
        <translation>Versión 1.01</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
</context>
<context>
    <name>DLG_CATALOG_VIEW</name>
    <message>
        <source>View catalog</source>
        <translation>Ver catálogo</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Artist:</source>
        <translation>Artista:</translation>
    </message>
    <message>
        <source>Title:</source>
        <translation>Título:</translation>
    </message>
    <message>
        <source>&amp;Delete...</source>
        <translation>&amp;Eliminar...</translation>
    </message>
</context>
<context>
    <name>DLG_IMPORT_PROGRESS</name>
    <message>
        <source>Import catalog</source>
        <translation>Importar catálogo</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
</context>
<context>
    <name>DLG_LOOKUP</name>
    <message>
        <source>Look up titles</source>
        <translation>Buscar títulos</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
</context>
<context>
    <name>DLG_LOOKUP_CHOOSER</name>
    <message>
        <source>Titles found</source>
        <translation>Títulos encontrados</translation>
    </message>
    <message>
        <source>Several discs match. Pick the one in the drive:</source>
        <translation>Coinciden varios discos. Elija el que está en la unidad:</translation>
    </message>
    <message>
        <source>Artist</source>
        <translation>Artista</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Título</translation>
    </message>
    <message>
        <source>Year</source>
        <translation>Año</translation>
    </message>
    <message>
        <source>Country</source>
        <translation>País</translation>
    </message>
    <message>
        <source>Tracks</source>
        <translation>Pistas</translation>
    </message>
    <message>
        <source>&amp;Use these titles</source>
        <translation>&amp;Usar estos títulos</translation>
    </message>
    <message>
        <source>&amp;None</source>
        <translation>&amp;Ninguno</translation>
    </message>
</context>
<context>
    <name>DLG_PROGRAM</name>
    <message>
        <source>Program</source>
        <translation>Programa</translation>
    </message>
    <message>
        <source>Tracks:</source>
        <translation>Pistas:</translation>
    </message>
    <message>
        <source>Current program:</source>
        <translation>Programa actual:</translation>
    </message>
    <message>
        <source>Add -&gt;</source>
        <translation>Añadir -&gt;</translation>
    </message>
    <message>
        <source>Add all -&gt;</source>
        <translation>Añadir todas -&gt;</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Quitar</translation>
    </message>
    <message>
        <source>Delete all</source>
        <translation>Quitar todas</translation>
    </message>
    <message>
        <source>Shuffle</source>
        <translation>Mezclar</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
</context>
<context>
    <name>DLG_RIP</name>
    <message>
        <source>Rip disc</source>
        <translation>Extraer disco</translation>
    </message>
    <message>
        <source>Save to &amp;folder:</source>
        <translation>Guardar en la &amp;carpeta:</translation>
    </message>
    <message>
        <source>File &amp;names:</source>
        <translation>&amp;Nombres de archivo:</translation>
    </message>
    <message>
        <source>Format</source>
        <translation>Formato</translation>
    </message>
    <message>
        <source>One FLAC file per &amp;track</source>
        <translation>Un archivo FLAC por &amp;pista</translation>
    </message>
    <message>
        <source>One FLAC file and a &amp;cue sheet</source>
        <translation>Un archivo FLAC y una &amp;hoja cue</translation>
    </message>
    <message>
        <source>FLAC &amp;level (0-8):</source>
        <translation>Ni&amp;vel FLAC (0-8):</translation>
    </message>
    <message>
        <source>Drive&apos;s read &amp;offset:</source>
        <translation>&amp;Desplazamiento de lectura:</translation>
    </message>
    <message>
        <source>T&amp;est and copy (read every track twice)</source>
        <translation>Probar y copiar (l&amp;eer cada pista dos veces)</translation>
    </message>
    <message>
        <source>&amp;Burst mode (a drive read without paranoia&apos;s checks)</source>
        <translation>&amp;Modo ráfaga (lectura sin las comprobaciones de paranoia)</translation>
    </message>
    <message>
        <source>&amp;Rip</source>
        <translation>E&amp;xtraer</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Name the folder to rip the disc to.</source>
        <translation>Indique la carpeta a la que extraer el disco.</translation>
    </message>
    <message>
        <source>The FLAC level is a number from 0 (fastest) to 8 (smallest files).</source>
        <translation>El nivel FLAC es un número de 0 (el más rápido) a 8 (los archivos más pequeños).</translation>
    </message>
    <message>
        <source>The read offset is a number of samples from -5880 to +5880, such as +6.</source>
        <translation>El desplazamiento de lectura es un número de muestras de -5880 a +5880, como +6.</translation>
    </message>
    <message>
        <source>The file names cannot be made: %s.</source>
        <translation>No se pueden formar los nombres de archivo: %s.</translation>
    </message>
    <message>
        <source>The rip&apos;s settings could not be kept in %s; the rip goes on.</source>
        <translation>No se pudo guardar la configuración de la extracción en %s; la extracción continúa.</translation>
    </message>
    <message>
        <source>Opening the disc and asking AccurateRip ...</source>
        <translation>Abriendo el disco y consultando AccurateRip ...</translation>
    </message>
    <message>
        <source>The disc was ripped to %s: 1 track.</source>
        <translation>El disco se extrajo en %s: 1 pista.</translation>
    </message>
    <message>
        <source>The disc was ripped to %s: %s tracks.</source>
        <translation>El disco se extrajo en %s: %s pistas.</translation>
    </message>
    <message>
        <source>AccurateRip: %s of %s tracks accurately ripped.</source>
        <translation>AccurateRip: %s de %s pistas extraídas con exactitud.</translation>
    </message>
    <message>
        <source>AccurateRip: the disc is not in the database.</source>
        <translation>AccurateRip: el disco no está en la base de datos.</translation>
    </message>
    <message>
        <source>AccurateRip could not be asked: %s.</source>
        <translation>No se pudo consultar AccurateRip: %s.</translation>
    </message>
    <message>
        <source>AccurateRip was not asked (online lookups are not allowed in Options).</source>
        <translation>No se consultó AccurateRip (las búsquedas en línea no están permitidas en Opciones).</translation>
    </message>
    <message>
        <source>The log: %s</source>
        <translation>El registro: %s</translation>
    </message>
    <message>
        <source>The rip was cancelled.</source>
        <translation>Se canceló la extracción.</translation>
    </message>
    <message>
        <source>The %s tracks finished are kept in %s.</source>
        <translation>Las %s pistas terminadas se conservan en %s.</translation>
    </message>
    <message>
        <source>Nothing was kept.</source>
        <translation>No se conservó nada.</translation>
    </message>
    <message>
        <source>The disc could not be ripped: %s.</source>
        <translation>No se pudo extraer el disco: %s.</translation>
    </message>
    <message>
        <source>Cancelling ...</source>
        <translation>Cancelando ...</translation>
    </message>
    <message>
        <source>The disc cannot be ripped: %s.</source>
        <translation>No se puede extraer el disco: %s.</translation>
    </message>
    <message>
        <source>The disc has no titles.

Look them up online before ripping? (No names the tracks &quot;Track 1&quot;, &quot;Track 2&quot; and so on.)</source>
        <translation>El disco no tiene títulos.

¿Buscarlos en línea antes de extraer? (No nombra las pistas &quot;Track 1&quot;, &quot;Track 2&quot;, etc.)</translation>
    </message>
    <message>
        <source>Track %d of %zu (%s): %d %%</source>
        <translation>Pista %d de %zu (%s): %d %%</translation>
    </message>
    <message>
        <source>All: %d %%, %.1f× real time, %s left</source>
        <translation>Total: %d %%, %.1f× tiempo real, quedan %s</translation>
    </message>
    <message>
        <source>(no artist)</source>
        <translation>(sin intérprete)</translation>
    </message>
    <message>
        <source>(no title)</source>
        <translation>(sin título)</translation>
    </message>
    <message>
        <source>%s / %s, 1 track</source>
        <translation>%s / %s, 1 pista</translation>
    </message>
    <message>
        <source>%s / %s, %s tracks</source>
        <translation>%s / %s, %s pistas</translation>
    </message>
    <message>
        <source>from the drive %s</source>
        <translation>desde la unidad %s</translation>
    </message>
    <message>
        <source>(first found)</source>
        <translation>(la primera encontrada)</translation>
    </message>
    <message>
        <source>from the image %s</source>
        <translation>desde la imagen %s</translation>
    </message>
</context>
<context>
    <name>DLG_START_OPTIONS</name>
    <message>
        <source>Start options</source>
        <translation>Opciones de inicio</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Nada</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Reproducir</translation>
    </message>
    <message>
        <source>Shuffle</source>
        <translation>Aleatorio</translation>
    </message>
    <message>
        <source>On start ...</source>
        <translation>Al iniciar ...</translation>
    </message>
    <message>
        <source>Run iconic</source>
        <translation>Iniciar minimizado</translation>
    </message>
    <message>
        <source>Auto repeat</source>
        <translation>Repetición automática</translation>
    </message>
    <message>
        <source>Small Window</source>
        <translation>Ventana pequeña</translation>
    </message>
</context>
<context>
    <name>EXIT_CDAUDIO</name>
    <message>
        <source>Sonavel for Linux</source>
        <translation>Sonavel para Linux</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Salir</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Cancelar</translation>
    </message>
    <message>
        <source>&amp;Stop CD &amp;&amp; exit</source>
        <translation>&amp;Detener el CD &amp;&amp; salir</translation>
    </message>
    <message>
        <source>&amp;Eject CD &amp;&amp; exit</source>
        <translation>&amp;Expulsar el CD &amp;&amp; salir</translation>
    </message>
    <message>
        <source>Confirm to leave Sonavel for Linux.</source>
        <translation>Confirme para salir de Sonavel para Linux.</translation>
    </message>
</context>
<context>
    <name>INSERT_CATALOG</name>
    <message>
        <source>Insert Catalog</source>
        <translation>Insertar catálogo</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>All records</source>
        <translation>Todos los registros</translation>
    </message>
    <message>
        <source>Selected</source>
        <translation>Seleccionados</translation>
    </message>
    <message>
        <source>Insert...</source>
        <translation>Insertar...</translation>
    </message>
</context>
<context>
    <name>OPTIONS</name>
    <message>
        <source>Options</source>
        <translation>Opciones</translation>
    </message>
    <message>
        <source>Continue &amp;play</source>
        <translation>Seguir &amp;reproduciendo</translation>
    </message>
    <message>
        <source>&amp;Confirm</source>
        <translation>&amp;Confirmar</translation>
    </message>
    <message>
        <source>&amp;Stop CD</source>
        <translation>&amp;Detener el CD</translation>
    </message>
    <message>
        <source>&amp;Eject CD</source>
        <translation>E&amp;xpulsar el CD</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>FF/REW-interval (mm:ss):</source>
        <translation>Intervalo de avance/retroceso (mm:ss):</translation>
    </message>
    <message>
        <source>On exit ...</source>
        <translation>Al salir ...</translation>
    </message>
    <message>
        <source>If iconic, display ...</source>
        <translation>Minimizado, mostrar ...</translation>
    </message>
    <message>
        <source>&amp;Artist</source>
        <translation>&amp;Artista</translation>
    </message>
    <message>
        <source>T&amp;itle</source>
        <translation>&amp;Título</translation>
    </message>
    <message>
        <source>&amp;Track</source>
        <translation>P&amp;ista</translation>
    </message>
    <message>
        <source>Ti&amp;me</source>
        <translation>Tie&amp;mpo</translation>
    </message>
    <message>
        <source>On new CD ...</source>
        <translation>CD nuevo ...</translation>
    </message>
    <message>
        <source>&amp;None</source>
        <translation>&amp;Nada</translation>
    </message>
    <message>
        <source>P&amp;lay</source>
        <translation>Re&amp;producir</translation>
    </message>
    <message>
        <source>S&amp;huffle</source>
        <translation>Al&amp;eatorio</translation>
    </message>
    <message>
        <source>Al&amp;ways on top</source>
        <translation>Siempre &amp;visible</translation>
    </message>
    <message>
        <source>Autosa&amp;ve</source>
        <translation>Guardar a&amp;utomáticamente</translation>
    </message>
    <message>
        <source>Hi&amp;de Icon</source>
        <translation>&amp;Ocultar icono</translation>
    </message>
    <message>
        <source>Sound ...</source>
        <translation>Sonido ...</translation>
    </message>
    <message>
        <source>V&amp;olume (%):</source>
        <translation>Vo&amp;lumen (%):</translation>
    </message>
    <message>
        <source>M&amp;ute</source>
        <translation>&amp;Silencio</translation>
    </message>
    <message>
        <source>De&amp;fault output</source>
        <translation>Salida por de&amp;fecto</translation>
    </message>
    <message>
        <source>ALSA:</source>
        <translation>ALSA:</translation>
    </message>
    <message>
        <source>No sound</source>
        <translation>Sin sonido</translation>
    </message>
    <message>
        <source>Scale ...</source>
        <translation>Escala ...</translation>
    </message>
    <message>
        <source>Sc&amp;reen</source>
        <translation>Se&amp;gún la pantalla</translation>
    </message>
    <message>
        <source>1×</source>
        <translation>1×</translation>
    </message>
    <message>
        <source>1.5×</source>
        <translation>1,5×</translation>
    </message>
    <message>
        <source>2×</source>
        <translation>2×</translation>
    </message>
    <message>
        <source>Loo&amp;k up unknown discs online</source>
        <translation>&amp;Buscar en línea los discos desconocidos</translation>
    </message>
</context>
<context>
    <name>accessible</name>
    <message>
        <source>Rewind</source>
        <translation>Retroceso rápido</translation>
    </message>
    <message>
        <source>Fast forward</source>
        <translation>Avance rápido</translation>
    </message>
    <message>
        <source>Previous track</source>
        <translation>Pista anterior</translation>
    </message>
    <message>
        <source>Next track</source>
        <translation>Pista siguiente</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Reproducir</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pausa</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Detener</translation>
    </message>
    <message>
        <source>Eject</source>
        <translation>Expulsar</translation>
    </message>
    <message>
        <source>Remaining time</source>
        <translation>Tiempo restante</translation>
    </message>
    <message>
        <source>Shuffle</source>
        <translation>Aleatorio</translation>
    </message>
    <message>
        <source>Program</source>
        <translation>Programa</translation>
    </message>
    <message>
        <source>Repeat</source>
        <translation>Repetir</translation>
    </message>
    <message>
        <source>+10</source>
        <translation>+10</translation>
    </message>
    <message>
        <source>Small window</source>
        <translation>Ventana pequeña</translation>
    </message>
    <message>
        <source>Track 10 after +10</source>
        <translation>Pista 10 tras +10</translation>
    </message>
    <message>
        <source>Track %d</source>
        <translation>Pista %d</translation>
    </message>
    <message>
        <source>No disc</source>
        <translation>Sin disco</translation>
    </message>
    <message>
        <source>1 track, %s</source>
        <translation>1 pista, %s</translation>
    </message>
    <message>
        <source>%d tracks, %s</source>
        <translation>%d pistas, %s</translation>
    </message>
    <message>
        <source>Track %d, %s of %s</source>
        <translation>Pista %d, %s de %s</translation>
    </message>
    <message>
        <source>Track %d, %s left of %s</source>
        <translation>Pista %d, quedan %s de %s</translation>
    </message>
    <message>
        <source>Choose track %d to %d</source>
        <translation>Elegir pista de %d a %d</translation>
    </message>
    <message>
        <source>, paused</source>
        <translation>, en pausa</translation>
    </message>
    <message>
        <source>, shuffle</source>
        <translation>, aleatorio</translation>
    </message>
    <message>
        <source>, program</source>
        <translation>, programa</translation>
    </message>
    <message>
        <source>, repeat</source>
        <translation>, repetir</translation>
    </message>
</context>
<context>
    <name>command line</name>
    <message>
        <source>Usage: sonavel [OPTION]... [DISC]
Sonavel 1.01, an audio-CD player that keeps a catalog of every disc&apos;s titles.

      --drive DEVICE     play the CD drive DEVICE (such as /dev/sr0)
      --image FILE.cue   play a disc image (BIN/CUE, cdrdao .toc or Nero .nrg)
      --catalog BASE     keep the titles in the catalog BASE (BASE.st, .mp, .nx)
                         instead of cddat in the data directory
      --data-dir DIR     keep the settings (sonavel.ini), the default catalog and
                         the drive&apos;s configuration (cdaudio.ini) in DIR
      --play             play the disc at the start (the running player&apos;s, if
                         one runs)
      --eject            open the drive&apos;s door (the running player&apos;s, if one
                         runs) and exit
      --help             show this help and exit
      --version          show the version and exit

DISC, as the desktop names it, plays instead of the configured drive: cdda://
(the first CD drive), cdda:///dev/sr1 or cdda://sr1 (that drive), or a disc
image as a path or a file:// URI. Qt&apos;s options (-platform, -display, -style, ...)
are taken too.

Each option holds for this run only, over cdaudio.ini and the defaults. Without
--data-dir the settings live in $XDG_CONFIG_HOME/sonavel (~/.config/sonavel) and
the catalog in $XDG_DATA_HOME/sonavel (~/.local/share/sonavel), or both in the
program&apos;s own directory in its build tree.
Keys: Ctrl+P play/pause, Ctrl+Right/Left next/previous track, Ctrl+. stop,
Ctrl+E eject, Ctrl+S save the titles, Ctrl+O open a catalog, Ctrl+Q exit, F1 about.
</source>
        <translation>Uso: sonavel [OPCIÓN]... [DISCO]
Sonavel 1.01, un reproductor de CD de audio que guarda un catálogo con los títulos de cada disco.

      --drive DISPOSITIVO  reproducir la unidad de CD DISPOSITIVO (como /dev/sr0)
      --image ARCHIVO.cue  reproducir una imagen de disco (BIN/CUE, cdrdao .toc o Nero .nrg)
      --catalog BASE     guardar los títulos en el catálogo BASE (BASE.st, .mp, .nx)
                         en lugar de cddat en el directorio de datos
      --data-dir DIR     guardar la configuración (sonavel.ini), el catálogo
                         predeterminado y la de la unidad (cdaudio.ini) en DIR
      --play             reproducir el disco al iniciar (el del reproductor en
                         marcha, si hay uno)
      --eject            abrir la bandeja de la unidad (la del reproductor en
                         marcha, si hay uno) y salir
      --help             mostrar esta ayuda y salir
      --version          mostrar la versión y salir

DISCO, tal como lo nombra el escritorio, se reproduce en lugar de la unidad
configurada: cdda:// (la primera unidad de CD), cdda:///dev/sr1 o cdda://sr1
(esa unidad), o una imagen de disco como ruta o URI file://. También se aceptan
las opciones de Qt (-platform, -display, -style, ...).

Cada opción vale solo para esta ejecución, por encima de cdaudio.ini y de los
valores predeterminados. Sin --data-dir, la configuración está en
$XDG_CONFIG_HOME/sonavel (~/.config/sonavel) y el catálogo en
$XDG_DATA_HOME/sonavel (~/.local/share/sonavel), o ambos en el directorio del
programa en su árbol de compilación.
Teclas: Ctrl+P reproducir/pausa, Ctrl+Derecha/Izquierda pista siguiente/anterior,
Ctrl+. detener, Ctrl+E expulsar, Ctrl+S guardar los títulos, Ctrl+O abrir un
catálogo, Ctrl+Q salir, F1 acerca de.
</translation>
    </message>
</context>
<context>
    <name>menu</name>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Archivo</translation>
    </message>
    <message>
        <source>&amp;New</source>
        <translation>&amp;Nuevo</translation>
    </message>
    <message>
        <source>&amp;Open...</source>
        <translation>A&amp;brir...</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Guardar</translation>
    </message>
    <message>
        <source>Save &amp;as...</source>
        <translation>Guardar &amp;como...</translation>
    </message>
    <message>
        <source>&amp;Import catalog...</source>
        <translation>&amp;Importar catálogo...</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Salir</translation>
    </message>
    <message>
        <source>&amp;Control</source>
        <translation>&amp;Control</translation>
    </message>
    <message>
        <source>&amp;Play</source>
        <translation>&amp;Reproducir</translation>
    </message>
    <message>
        <source>P&amp;ause</source>
        <translation>&amp;Pausa</translation>
    </message>
    <message>
        <source>S&amp;top</source>
        <translation>&amp;Detener</translation>
    </message>
    <message>
        <source>&amp;Next track</source>
        <translation>Pista &amp;siguiente</translation>
    </message>
    <message>
        <source>P&amp;revious track</source>
        <translation>Pista &amp;anterior</translation>
    </message>
    <message>
        <source>&amp;Fast forward</source>
        <translation>A&amp;vance rápido</translation>
    </message>
    <message>
        <source>R&amp;ewind</source>
        <translation>Re&amp;troceso rápido</translation>
    </message>
    <message>
        <source>Tra&amp;ck</source>
        <translation>P&amp;ista</translation>
    </message>
    <message>
        <source>1</source>
        <translation>1</translation>
    </message>
    <message>
        <source>&amp;Shuffle</source>
        <translation>Al&amp;eatorio</translation>
    </message>
    <message>
        <source>Pr&amp;ogram</source>
        <translation>Pr&amp;ograma</translation>
    </message>
    <message>
        <source>Repeat</source>
        <translation>Repetir</translation>
    </message>
    <message>
        <source>E&amp;ject</source>
        <translation>E&amp;xpulsar</translation>
    </message>
    <message>
        <source>C&amp;atalog</source>
        <translation>Ca&amp;tálogo</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Ver</translation>
    </message>
    <message>
        <source>Look up &amp;titles...</source>
        <translation>Buscar &amp;títulos...</translation>
    </message>
    <message>
        <source>&amp;Options</source>
        <translation>&amp;Opciones</translation>
    </message>
    <message>
        <source>&amp;Options..</source>
        <translation>&amp;Opciones...</translation>
    </message>
    <message>
        <source>&amp;Start Options...</source>
        <translation>Opciones de &amp;inicio...</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>A&amp;yuda</translation>
    </message>
    <message>
        <source>&amp;About...</source>
        <translation>&amp;Acerca de...</translation>
    </message>
    <message>
        <source>&amp;Rip disc...</source>
        <translation>E&amp;xtraer disco...</translation>
    </message>
    <message>
        <source>Tray</source>
        <translation>Área de notificación</translation>
    </message>
    <message>
        <source>Play/Pause</source>
        <translation>Reproducir/Pausa</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Pista siguiente</translation>
    </message>
    <message>
        <source>Previous</source>
        <translation>Pista anterior</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Detener</translation>
    </message>
    <message>
        <source>Eject</source>
        <translation>Expulsar</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Salir</translation>
    </message>
</context>
<context>
    <name>strings</name>
    <message>
        <source>Error!</source>
        <translation>¡Error!</translation>
    </message>
    <message>
        <source>Warning!</source>
        <translation>¡Advertencia!</translation>
    </message>
    <message>
        <source>Cannot write file: %s</source>
        <translation>No se puede escribir el archivo: %s</translation>
    </message>
    <message>
        <source>Cannot read file: %s</source>
        <translation>No se puede leer el archivo: %s</translation>
    </message>
    <message>
        <source>Artist</source>
        <translation>Artista</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Título</translation>
    </message>
    <message>
        <source>The CD in the drive is no Audio-CD.</source>
        <translation>El CD de la unidad no es un CD de audio.</translation>
    </message>
    <message>
        <source>Track</source>
        <translation>Pista</translation>
    </message>
    <message>
        <source>Tracks</source>
        <translation>Pistas</translation>
    </message>
    <message>
        <source>Too many tracks selected. Reduce to %d?</source>
        <translation>Demasiadas pistas seleccionadas. ¿Reducir a %d?</translation>
    </message>
    <message>
        <source>No CD-Rom, no access on CD or no MCI-Driver installed!</source>
        <translation>¡No hay unidad de CD-ROM, no hay acceso al CD o no hay ningún controlador MCI instalado!</translation>
    </message>
    <message>
        <source>Not enough memory!</source>
        <translation>¡Memoria insuficiente!</translation>
    </message>
    <message>
        <source>Unsupported database-version!</source>
        <translation>¡Versión de base de datos no admitida!</translation>
    </message>
    <message>
        <source>Import catalog</source>
        <translation>Importar catálogo</translation>
    </message>
    <message>
        <source>Catalog-Files</source>
        <translation>Archivos de catálogo</translation>
    </message>
    <message>
        <source>All Files</source>
        <translation>Todos los archivos</translation>
    </message>
    <message>
        <source>OK to add: &apos;%s : %s&apos;</source>
        <translation>¿Añadir &apos;%s : %s&apos;?</translation>
    </message>
    <message>
        <source>OK to overwrite: &apos;%s : %s&apos;</source>
        <translation>¿Sobrescribir &apos;%s : %s&apos;?</translation>
    </message>
    <message>
        <source>%s contains %ld records.</source>
        <translation>%s contiene %ld registros.</translation>
    </message>
    <message>
        <source>Open catalog</source>
        <translation>Abrir catálogo</translation>
    </message>
    <message>
        <source>Save catalog as</source>
        <translation>Guardar catálogo como</translation>
    </message>
    <message>
        <source>Would you like to save the changes made in &apos;%s&apos;?</source>
        <translation>¿Desea guardar los cambios hechos en &apos;%s&apos;?</translation>
    </message>
    <message>
        <source>OK to delete: &apos;%s : %s&apos;?</source>
        <translation>¿Eliminar &apos;%s : %s&apos;?</translation>
    </message>
    <message>
        <source>Cannot delete record!</source>
        <translation>¡No se puede eliminar el registro!</translation>
    </message>
    <message>
        <source>No sound: %s. The CD plays on silently.</source>
        <translation>Sin sonido: %s. El CD sigue reproduciéndose en silencio.</translation>
    </message>
    <message>
        <source>The catalog &apos;%s&apos; is repaired: %ld discs kept, %ld left out.
The damaged files are kept as &apos;%s&apos;.</source>
        <translation>El catálogo &apos;%s&apos; está reparado: %ld discos conservados, %ld descartados.
Los archivos dañados se guardan como &apos;%s&apos;.</translation>
    </message>
    <message>
        <source>The catalog &apos;%s&apos; cannot be repaired: %s</source>
        <translation>El catálogo &apos;%s&apos; no se puede reparar: %s</translation>
    </message>
    <message>
        <source>
Record %ld left out: %s</source>
        <translation>
Registro %ld descartado: %s</translation>
    </message>
    <message>
        <source>The titles are not saved yet: type the artist first.</source>
        <translation>Los títulos aún no están guardados: escriba primero el artista.</translation>
    </message>
    <message>
        <source>Asking %s for the titles...</source>
        <translation>Consultando los títulos en %s...</translation>
    </message>
    <message>
        <source>No titles were found for this disc.</source>
        <translation>No se encontraron títulos para este disco.</translation>
    </message>
    <message>
        <source>The titles could not be looked up: %s</source>
        <translation>No se pudieron buscar los títulos: %s</translation>
    </message>
    <message>
        <source>The titles found are for a disc of %d tracks; the disc in the drive has %d. Use them anyway?</source>
        <translation>Los títulos encontrados son de un disco de %d pistas; el disco de la unidad tiene %d. ¿Usarlos de todos modos?</translation>
    </message>
    <message>
        <source>No disc can be played: %s.</source>
        <translation>No se puede reproducir ningún disco: %s.</translation>
    </message>
    <message>
        <source>
The record at offset %ld of the store file left out: %s</source>
        <translation>
Se descartó el registro de la posición %ld del archivo de datos: %s</translation>
    </message>
    <message>
        <source>&apos;%s&apos; is not a whole catalog: %s not found. A catalog is three files of one name (.st, .mp and .nx); nothing was opened or created.</source>
        <translation>&apos;%s&apos; no es un catálogo completo: no se encontró %s. Un catálogo son tres archivos con el mismo nombre (.st, .mp y .nx); no se abrió ni se creó nada.</translation>
    </message>
    <message>
        <source>%s not found beside it.</source>
        <translation>No se encontró %s junto a él.</translation>
    </message>
    <message>
        <source>The catalog &apos;%s&apos; is damaged: repair it now (a copy of the damaged files is kept)?</source>
        <translation>El catálogo &apos;%s&apos; está dañado: ¿repararlo ahora (se guarda una copia de los archivos dañados)?</translation>
    </message>
    <message>
        <source>Copying the discs of %s: %ld of %ld</source>
        <translation>Copiando los discos de %s: %ld de %ld</translation>
    </message>
    <message>
        <source>The catalog &apos;%s&apos; is damaged, so nothing was changed: open it again with File &gt; Open, which offers to repair it (a copy of the damaged files is kept).</source>
        <translation>El catálogo &apos;%s&apos; está dañado, así que no se cambió nada: ábralo de nuevo con Archivo &gt; Abrir, que ofrece repararlo (se guarda una copia de los archivos dañados).</translation>
    </message>
    <message>
        <source>The catalog &apos;%s&apos; is in use by another program, so nothing was changed: try again in a moment, or once the other program has closed it.</source>
        <translation>El catálogo &apos;%s&apos; lo está usando otro programa, así que no se cambió nada: inténtelo de nuevo en un momento o cuando el otro programa lo haya cerrado.</translation>
    </message>
    <message>
        <source>The catalog &apos;%s&apos; has reached its size limit of 2 GiB of records, so nothing was changed: delete discs you no longer need (Catalog &gt; View) or start a new catalog.</source>
        <translation>El catálogo &apos;%s&apos; ha alcanzado su límite de 2 GiB de registros, así que no se cambió nada: elimine los discos que ya no necesite (Catálogo &gt; Ver) o empiece un catálogo nuevo.</translation>
    </message>
    <message>
        <source>The catalog &apos;%s&apos; could not be written, so the change was not made: check that the disk has room and that the catalog&apos;s files may be written, then try again.</source>
        <translation>No se pudo escribir el catálogo &apos;%s&apos;, así que no se hizo el cambio: compruebe que el disco tiene espacio y que se pueden escribir los archivos del catálogo, y vuelva a intentarlo.</translation>
    </message>
    <message>
        <source>The catalog &apos;%s&apos; could not be read: check the disk and that the catalog&apos;s files may be read, then try again.</source>
        <translation>No se pudo leer el catálogo &apos;%s&apos;: compruebe el disco y que se pueden leer los archivos del catálogo, y vuelva a intentarlo.</translation>
    </message>
    <message>
        <source>The catalog &apos;%s&apos; could not be opened or created: check that its folder exists and may be written, then open it again with File &gt; Open.</source>
        <translation>No se pudo abrir ni crear el catálogo &apos;%s&apos;: compruebe que su carpeta existe y se puede escribir, y ábralo de nuevo con Archivo &gt; Abrir.</translation>
    </message>
    <message>
        <source>There was not enough memory to work on the catalog &apos;%s&apos;, so nothing was changed: close other programs and try again.</source>
        <translation>No había memoria suficiente para trabajar con el catálogo &apos;%s&apos;, así que no se cambió nada: cierre otros programas y vuelva a intentarlo.</translation>
    </message>
    <message>
        <source>The catalog &apos;%s&apos; could not do what was asked: try again, and if this comes back, check it with &apos;sonavel-catalog verify&apos;.</source>
        <translation>El catálogo &apos;%s&apos; no pudo hacer lo que se pidió: vuelva a intentarlo y, si se repite, compruébelo con &apos;sonavel-catalog verify&apos;.</translation>
    </message>
    <message>
        <source>The catalog &apos;%s&apos; could not be closed properly: what was saved is kept, and should it be found damaged when it is opened next, the player offers to repair it.</source>
        <translation>El catálogo &apos;%s&apos; no se pudo cerrar correctamente: lo guardado se conserva y, si al abrirlo la próxima vez está dañado, el reproductor ofrecerá repararlo.</translation>
    </message>
    <message>
        <source>The titles are longer than a record of the catalog &apos;%s&apos; holds, so they were not saved: shorten some of them and save again.</source>
        <translation>Los títulos son más largos de lo que cabe en un registro del catálogo &apos;%s&apos;, así que no se guardaron: acorte algunos y vuelva a guardar.</translation>
    </message>
    <message>
        <source>
%ld discs were found in the store file without its map.</source>
        <translation>
Se encontraron %ld discos en el archivo de datos sin su mapa.</translation>
    </message>
</context>
</TS>
