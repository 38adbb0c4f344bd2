<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
<context>
    <name>ABOUTBOX</name>
    <message>
        <source>About Sonavel</source>
        <translation>À propos de Sonavel</translation>
    </message>
    <message>
        <source>Sonavel for Linux</source>
        <translation>Sonavel pour Linux</translation>
    </message>
    <message>
        <source>Version 1.01</source>
        <translation>Version 1.01</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>DLG_CATALOG_VIEW</name>
    <message>
        <source>View catalog</source>
        <translation>Afficher le catalogue</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Artist:</source>
        <translation>Artiste :</translation>
    </message>
    <message>
        <source>Title:</source>
        <translation>Titre :</translation>
    </message>
    <message>
        <source>&amp;Delete...</source>
        <translation>&amp;Supprimer...</translation>
    </message>
</context>
<context>
    <name>DLG_IMPORT_PROGRESS</name>
    <message>
        <source>Import catalog</source>
        <translation>Importer un catalogue</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
</context>
<context>
    <name>DLG_LOOKUP</name>
    <message>
        <source>Look up titles</source>
        <translation>Rechercher les titres</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
</context>
<context>
    <name>DLG_LOOKUP_CHOOSER</name>
    <message>
        <source>Titles found</source>
        <translation>Titres trouvés</translation>
    </message>
    <message>
        <source>Several discs match. Pick the one in the drive:</source>
        <translation>Plusieurs disques correspondent. Choisissez celui du lecteur :</translation>
    </message>
    <message>
        <source>Artist</source>
        <translation>Artiste</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Titre</translation>
    </message>
    <message>
        <source>Year</source>
        <translation>Année</translation>
    </message>
    <message>
        <source>Country</source>
        <translation>Pays</translation>
    </message>
    <message>
        <source>Tracks</source>
        <translation>Pistes</translation>
    </message>
    <message>
        <source>&amp;Use these titles</source>
        <translation>&amp;Utiliser ces titres</translation>
    </message>
    <message>
        <source>&amp;None</source>
        <translation>&amp;Aucun</translation>
    </message>
</context>
<context>
    <name>DLG_PROGRAM</name>
    <message>
        <source>Program</source>
        <translation>Programme</translation>
    </message>
    <message>
        <source>Tracks:</source>
        <translation>Pistes :</translation>
    </message>
    <message>
        <source>Current program:</source>
        <translation>Programme actuel :</translation>
    </message>
    <message>
        <source>Add -&gt;</source>
        <translation>Ajouter -&gt;</translation>
    </message>
    <message>
        <source>Add all -&gt;</source>
        <translation>Tout ajouter -&gt;</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Retirer</translation>
    </message>
    <message>
        <source>Delete all</source>
        <translation>Tout retirer</translation>
    </message>
    <message>
        <source>Shuffle</source>
        <translation>Mélanger</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
</context>
<context>
    <name>DLG_RIP</name>
    <message>
        <source>Rip disc</source>
        <translation>Extraire le disque</translation>
    </message>
    <message>
        <source>Save to &amp;folder:</source>
        <translation>&amp;Dossier de destination :</translation>
    </message>
    <message>
        <source>File &amp;names:</source>
        <translation>&amp;Noms des fichiers :</translation>
    </message>
    <message>
        <source>Format</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>One FLAC file per &amp;track</source>
        <translation>Un fichier FLAC par &amp;piste</translation>
    </message>
    <message>
        <source>One FLAC file and a &amp;cue sheet</source>
        <translation>Un fichier FLAC et une &amp;feuille cue</translation>
    </message>
    <message>
        <source>FLAC &amp;level (0-8):</source>
        <translation>Ni&amp;veau FLAC (0-8) :</translation>
    </message>
    <message>
        <source>Drive&apos;s read &amp;offset:</source>
        <translation>Décalage de l&amp;ecture du lecteur :</translation>
    </message>
    <message>
        <source>T&amp;est and copy (read every track twice)</source>
        <translation>&amp;Tester et copier (lire chaque piste deux fois)</translation>
    </message>
    <message>
        <source>&amp;Burst mode (a drive read without paranoia&apos;s checks)</source>
        <translation>Mode &amp;rafale (lecture sans les contrôles de paranoia)</translation>
    </message>
    <message>
        <source>&amp;Rip</source>
        <translation>E&amp;xtraire</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Name the folder to rip the disc to.</source>
        <translation>Indiquez le dossier où extraire le disque.</translation>
    </message>
    <message>
        <source>The FLAC level is a number from 0 (fastest) to 8 (smallest files).</source>
        <translation>Le niveau FLAC est un nombre de 0 (le plus rapide) à 8 (les plus petits fichiers).</translation>
    </message>
    <message>
        <source>The read offset is a number of samples from -5880 to +5880, such as +6.</source>
        <translation>Le décalage de lecture est un nombre d&apos;échantillons de -5880 à +5880, par exemple +6.</translation>
    </message>
    <message>
        <source>The file names cannot be made: %s.</source>
        <translation>Les noms de fichiers ne peuvent pas être formés : %s.</translation>
    </message>
    <message>
        <source>The rip&apos;s settings could not be kept in %s; the rip goes on.</source>
        <translation>Les réglages de l&apos;extraction n&apos;ont pas pu être conservés dans %s ; l&apos;extraction continue.</translation>
    </message>
    <message>
        <source>Opening the disc and asking AccurateRip ...</source>
        <translation>Ouverture du disque et interrogation d&apos;AccurateRip ...</translation>
    </message>
    <message>
        <source>The disc was ripped to %s: 1 track.</source>
        <translation>Le disque a été extrait dans %s : 1 piste.</translation>
    </message>
    <message>
        <source>The disc was ripped to %s: %s tracks.</source>
        <translation>Le disque a été extrait dans %s : %s pistes.</translation>
    </message>
    <message>
        <source>AccurateRip: %s of %s tracks accurately ripped.</source>
        <translation>AccurateRip : %s pistes sur %s extraites avec exactitude.</translation>
    </message>
    <message>
        <source>AccurateRip: the disc is not in the database.</source>
        <translation>AccurateRip : le disque n&apos;est pas dans la base de données.</translation>
    </message>
    <message>
        <source>AccurateRip could not be asked: %s.</source>
        <translation>AccurateRip n&apos;a pas pu être interrogé : %s.</translation>
    </message>
    <message>
        <source>AccurateRip was not asked (online lookups are not allowed in Options).</source>
        <translation>AccurateRip n&apos;a pas été interrogé (les recherches en ligne ne sont pas permises dans Options).</translation>
    </message>
    <message>
        <source>The log: %s</source>
        <translation>Le journal : %s</translation>
    </message>
    <message>
        <source>The rip was cancelled.</source>
        <translation>L&apos;extraction a été annulée.</translation>
    </message>
    <message>
        <source>The %s tracks finished are kept in %s.</source>
        <translation>Les %s pistes terminées sont conservées dans %s.</translation>
    </message>
    <message>
        <source>Nothing was kept.</source>
        <translation>Rien n&apos;a été conservé.</translation>
    </message>
    <message>
        <source>The disc could not be ripped: %s.</source>
        <translation>Le disque n&apos;a pas pu être extrait : %s.</translation>
    </message>
    <message>
        <source>Cancelling ...</source>
        <translation>Annulation ...</translation>
    </message>
    <message>
        <source>The disc cannot be ripped: %s.</source>
        <translation>Le disque ne peut pas être extrait : %s.</translation>
    </message>
    <message>
        <source>The disc has no titles.

Look them up online before ripping? (No names the tracks &quot;Track 1&quot;, &quot;Track 2&quot; and so on.)</source>
        <translation>Le disque n&apos;a pas de titres.

Les rechercher en ligne avant l&apos;extraction ? (Non nomme les pistes « Track 1 », « Track 2 », etc.)</translation>
    </message>
    <message>
        <source>Track %d of %zu (%s): %d %%</source>
        <translation>Piste %d sur %zu (%s) : %d %%</translation>
    </message>
    <message>
        <source>All: %d %%, %.1f× real time, %s left</source>
        <translation>Total : %d %%, %.1f× le temps réel, reste %s</translation>
    </message>
    <message>
        <source>(no artist)</source>
        <translation>(sans artiste)</translation>
    </message>
    <message>
        <source>(no title)</source>
        <translation>(sans titre)</translation>
    </message>
    <message>
        <source>%s / %s, 1 track</source>
        <translation>%s / %s, 1 piste</translation>
    </message>
    <message>
        <source>%s / %s, %s tracks</source>
        <translation>%s / %s, %s pistes</translation>
    </message>
    <message>
        <source>from the drive %s</source>
        <translation>depuis le lecteur %s</translation>
    </message>
    <message>
        <source>(first found)</source>
        <translation>(le premier trouvé)</translation>
    </message>
    <message>
        <source>from the image %s</source>
        <translation>depuis l’image %s</translation>
    </message>
</context>
<context>
    <name>DLG_START_OPTIONS</name>
    <message>
        <source>Start options</source>
        <translation>Options de démarrage</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Rien</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Lecture</translation>
    </message>
    <message>
        <source>Shuffle</source>
        <translation>Lecture aléatoire</translation>
    </message>
    <message>
        <source>On start ...</source>
        <translation>Au démarrage ...</translation>
    </message>
    <message>
        <source>Run iconic</source>
        <translation>Démarrer en icône</translation>
    </message>
    <message>
        <source>Auto repeat</source>
        <translation>Répétition auto</translation>
    </message>
    <message>
        <source>Small Window</source>
        <translation>Petite fenêtre</translation>
    </message>
</context>
<context>
    <name>EXIT_CDAUDIO</name>
    <message>
        <source>Sonavel for Linux</source>
        <translation>Sonavel pour Linux</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Quitter</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Annuler</translation>
    </message>
    <message>
        <source>&amp;Stop CD &amp;&amp; exit</source>
        <translation>A&amp;rrêter le CD &amp;&amp; quitter</translation>
    </message>
    <message>
        <source>&amp;Eject CD &amp;&amp; exit</source>
        <translation>É&amp;jecter le CD &amp;&amp; quitter</translation>
    </message>
    <message>
        <source>Confirm to leave Sonavel for Linux.</source>
        <translation>Confirmez pour quitter Sonavel pour Linux.</translation>
    </message>
</context>
<context>
    <name>INSERT_CATALOG</name>
    <message>
        <source>Insert Catalog</source>
        <translation>Insérer un catalogue</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>All records</source>
        <translation>Toutes les fiches</translation>
    </message>
    <message>
        <source>Selected</source>
        <translation>Sélection</translation>
    </message>
    <message>
        <source>Insert...</source>
        <translation>Insérer...</translation>
    </message>
</context>
<context>
    <name>OPTIONS</name>
    <message>
        <source>Options</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>Continue &amp;play</source>
        <translation>Continuer la &amp;lecture</translation>
    </message>
    <message>
        <source>&amp;Confirm</source>
        <translation>&amp;Demander</translation>
    </message>
    <message>
        <source>&amp;Stop CD</source>
        <translation>&amp;Arrêter le CD</translation>
    </message>
    <message>
        <source>&amp;Eject CD</source>
        <translation>É&amp;jecter le CD</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>FF/REW-interval (mm:ss):</source>
        <translation>Pas d&apos;avance/retour (mm:ss) :</translation>
    </message>
    <message>
        <source>On exit ...</source>
        <translation>En quittant ...</translation>
    </message>
    <message>
        <source>If iconic, display ...</source>
        <translation>En icône, afficher ...</translation>
    </message>
    <message>
        <source>&amp;Artist</source>
        <translation>A&amp;rtiste</translation>
    </message>
    <message>
        <source>T&amp;itle</source>
        <translation>&amp;Titre</translation>
    </message>
    <message>
        <source>&amp;Track</source>
        <translation>&amp;Piste</translation>
    </message>
    <message>
        <source>Ti&amp;me</source>
        <translation>Te&amp;mps</translation>
    </message>
    <message>
        <source>On new CD ...</source>
        <translation>Nouveau CD ...</translation>
    </message>
    <message>
        <source>&amp;None</source>
        <translation>Ri&amp;en</translation>
    </message>
    <message>
        <source>P&amp;lay</source>
        <translation>Le&amp;cture</translation>
    </message>
    <message>
        <source>S&amp;huffle</source>
        <translation>Aléato&amp;ire</translation>
    </message>
    <message>
        <source>Al&amp;ways on top</source>
        <translation>T&amp;oujours au premier plan</translation>
    </message>
    <message>
        <source>Autosa&amp;ve</source>
        <translation>Enregistrement a&amp;uto</translation>
    </message>
    <message>
        <source>Hi&amp;de Icon</source>
        <translation>Mas&amp;quer l&apos;icône</translation>
    </message>
    <message>
        <source>Sound ...</source>
        <translation>Son ...</translation>
    </message>
    <message>
        <source>V&amp;olume (%):</source>
        <translation>&amp;Volume (%) :</translation>
    </message>
    <message>
        <source>M&amp;ute</source>
        <translation>&amp;Sourdine</translation>
    </message>
    <message>
        <source>De&amp;fault output</source>
        <translation>Sortie par dé&amp;faut</translation>
    </message>
    <message>
        <source>ALSA:</source>
        <translation>ALSA :</translation>
    </message>
    <message>
        <source>No sound</source>
        <translation>Sans son</translation>
    </message>
    <message>
        <source>Scale ...</source>
        <translation>Échelle ...</translation>
    </message>
    <message>
        <source>Sc&amp;reen</source>
        <translation>Écra&amp;n</translation>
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
        <translation>C&amp;hercher en ligne les disques inconnus</translation>
    </message>
</context>
<context>
    <name>accessible</name>
    <message>
        <source>Rewind</source>
        <translation>Retour rapide</translation>
    </message>
    <message>
        <source>Fast forward</source>
        <translation>Avance rapide</translation>
    </message>
    <message>
        <source>Previous track</source>
        <translation>Piste précédente</translation>
    </message>
    <message>
        <source>Next track</source>
        <translation>Piste suivante</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Lecture</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Arrêt</translation>
    </message>
    <message>
        <source>Eject</source>
        <translation>Éjecter</translation>
    </message>
    <message>
        <source>Remaining time</source>
        <translation>Temps restant</translation>
    </message>
    <message>
        <source>Shuffle</source>
        <translation>Lecture aléatoire</translation>
    </message>
    <message>
        <source>Program</source>
        <translation>Programme</translation>
    </message>
    <message>
        <source>Repeat</source>
        <translation>Répétition</translation>
    </message>
    <message>
        <source>+10</source>
        <translation>+10</translation>
    </message>
    <message>
        <source>Small window</source>
        <translation>Petite fenêtre</translation>
    </message>
    <message>
        <source>Track 10 after +10</source>
        <translation>Piste 10 après +10</translation>
    </message>
    <message>
        <source>Track %d</source>
        <translation>Piste %d</translation>
    </message>
    <message>
        <source>No disc</source>
        <translation>Aucun disque</translation>
    </message>
    <message>
        <source>1 track, %s</source>
        <translation>1 piste, %s</translation>
    </message>
    <message>
        <source>%d tracks, %s</source>
        <translation>%d pistes, %s</translation>
    </message>
    <message>
        <source>Track %d, %s of %s</source>
        <translation>Piste %d, %s sur %s</translation>
    </message>
    <message>
        <source>Track %d, %s left of %s</source>
        <translation>Piste %d, reste %s sur %s</translation>
    </message>
    <message>
        <source>Choose track %d to %d</source>
        <translation>Choisir une piste de %d à %d</translation>
    </message>
    <message>
        <source>, paused</source>
        <translation>, en pause</translation>
    </message>
    <message>
        <source>, shuffle</source>
        <translation>, aléatoire</translation>
    </message>
    <message>
        <source>, program</source>
        <translation>, programme</translation>
    </message>
    <message>
        <source>, repeat</source>
        <translation>, répétition</translation>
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
        <translation>Usage : sonavel [OPTION]... [DISQUE]
Sonavel 1.01, un lecteur de CD audio qui tient un catalogue des titres de chaque disque.

      --drive PÉRIPH     lire le lecteur de CD PÉRIPH (par exemple /dev/sr0)
      --image FICHIER.cue  lire une image de disque (BIN/CUE, cdrdao .toc ou Nero .nrg)
      --catalog BASE     tenir les titres dans le catalogue BASE (BASE.st, .mp, .nx)
                         au lieu de cddat dans le dossier de données
      --data-dir DOSSIER garder les réglages (sonavel.ini), le catalogue par défaut
                         et la configuration du lecteur (cdaudio.ini) dans DOSSIER
      --play             lire le disque au démarrage (celui du lecteur déjà lancé,
                         s&apos;il y en a un)
      --eject            ouvrir le tiroir du lecteur (celui du lecteur déjà lancé,
                         s&apos;il y en a un) et quitter
      --help             afficher cette aide et quitter
      --version          afficher la version et quitter

DISQUE, tel que le bureau le nomme, est lu à la place du lecteur configuré :
cdda:// (le premier lecteur de CD), cdda:///dev/sr1 ou cdda://sr1 (ce lecteur),
ou une image de disque donnée par son chemin ou une URI file://. Les options de
Qt (-platform, -display, -style, ...) sont aussi acceptées.

Chaque option vaut pour cette exécution seulement, avant cdaudio.ini et les
valeurs par défaut. Sans --data-dir, les réglages sont dans
$XDG_CONFIG_HOME/sonavel (~/.config/sonavel) et le catalogue dans
$XDG_DATA_HOME/sonavel (~/.local/share/sonavel), ou tous deux dans le dossier
du programme dans son arbre de compilation.
Touches : Ctrl+P lecture/pause, Ctrl+Droite/Gauche piste suivante/précédente,
Ctrl+. arrêt, Ctrl+E éjecter, Ctrl+S enregistrer les titres, Ctrl+O ouvrir un
catalogue, Ctrl+Q quitter, F1 à propos.
</translation>
    </message>
</context>
<context>
    <name>menu</name>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Fichier</translation>
    </message>
    <message>
        <source>&amp;New</source>
        <translation>&amp;Nouveau</translation>
    </message>
    <message>
        <source>&amp;Open...</source>
        <translation>&amp;Ouvrir...</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Enregistrer</translation>
    </message>
    <message>
        <source>Save &amp;as...</source>
        <translation>Enregistrer &amp;sous...</translation>
    </message>
    <message>
        <source>&amp;Import catalog...</source>
        <translation>&amp;Importer un catalogue...</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Quitter</translation>
    </message>
    <message>
        <source>&amp;Control</source>
        <translation>&amp;Commandes</translation>
    </message>
    <message>
        <source>&amp;Play</source>
        <translation>&amp;Lecture</translation>
    </message>
    <message>
        <source>P&amp;ause</source>
        <translation>&amp;Pause</translation>
    </message>
    <message>
        <source>S&amp;top</source>
        <translation>&amp;Arrêt</translation>
    </message>
    <message>
        <source>&amp;Next track</source>
        <translation>Piste &amp;suivante</translation>
    </message>
    <message>
        <source>P&amp;revious track</source>
        <translation>Piste pré&amp;cédente</translation>
    </message>
    <message>
        <source>&amp;Fast forward</source>
        <translation>Avance &amp;rapide</translation>
    </message>
    <message>
        <source>R&amp;ewind</source>
        <translation>Retour rapi&amp;de</translation>
    </message>
    <message>
        <source>Tra&amp;ck</source>
        <translation>P&amp;iste</translation>
    </message>
    <message>
        <source>1</source>
        <translation>1</translation>
    </message>
    <message>
        <source>&amp;Shuffle</source>
        <translation>Lecture aléa&amp;toire</translation>
    </message>
    <message>
        <source>Pr&amp;ogram</source>
        <translation>Pr&amp;ogramme</translation>
    </message>
    <message>
        <source>Repeat</source>
        <translation>Répétition</translation>
    </message>
    <message>
        <source>E&amp;ject</source>
        <translation>É&amp;jecter</translation>
    </message>
    <message>
        <source>C&amp;atalog</source>
        <translation>Ca&amp;talogue</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Afficher</translation>
    </message>
    <message>
        <source>Look up &amp;titles...</source>
        <translation>Rechercher les &amp;titres...</translation>
    </message>
    <message>
        <source>&amp;Options</source>
        <translation>&amp;Options</translation>
    </message>
    <message>
        <source>&amp;Options..</source>
        <translation>&amp;Options...</translation>
    </message>
    <message>
        <source>&amp;Start Options...</source>
        <translation>Options de &amp;démarrage...</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Aide</translation>
    </message>
    <message>
        <source>&amp;About...</source>
        <translation>À &amp;propos...</translation>
    </message>
    <message>
        <source>&amp;Rip disc...</source>
        <translation>E&amp;xtraire le disque...</translation>
    </message>
    <message>
        <source>Tray</source>
        <translation>Zone de notification</translation>
    </message>
    <message>
        <source>Play/Pause</source>
        <translation>Lecture/Pause</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Piste suivante</translation>
    </message>
    <message>
        <source>Previous</source>
        <translation>Piste précédente</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Arrêt</translation>
    </message>
    <message>
        <source>Eject</source>
        <translation>Éjecter</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Quitter</translation>
    </message>
</context>
<context>
    <name>strings</name>
    <message>
        <source>Error!</source>
        <translation>Erreur !</translation>
    </message>
    <message>
        <source>Warning!</source>
        <translation>Avertissement !</translation>
    </message>
    <message>
        <source>Cannot write file: %s</source>
        <translation>Impossible d&apos;écrire le fichier : %s</translation>
    </message>
    <message>
        <source>Cannot read file: %s</source>
        <translation>Impossible de lire le fichier : %s</translation>
    </message>
    <message>
        <source>Artist</source>
        <translation>Artiste</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Titre</translation>
    </message>
    <message>
        <source>The CD in the drive is no Audio-CD.</source>
        <translation>Le CD du lecteur n&apos;est pas un CD audio.</translation>
    </message>
    <message>
        <source>Track</source>
        <translation>Piste</translation>
    </message>
    <message>
        <source>Tracks</source>
        <translation>Pistes</translation>
    </message>
    <message>
        <source>Too many tracks selected. Reduce to %d?</source>
        <translation>Trop de pistes sélectionnées. Réduire à %d ?</translation>
    </message>
    <message>
        <source>No CD-Rom, no access on CD or no MCI-Driver installed!</source>
        <translation>Pas de lecteur de CD-ROM, pas d&apos;accès au CD ou aucun pilote MCI installé !</translation>
    </message>
    <message>
        <source>Not enough memory!</source>
        <translation>Mémoire insuffisante !</translation>
    </message>
    <message>
        <source>Unsupported database-version!</source>
        <translation>Version de base de données non prise en charge !</translation>
    </message>
    <message>
        <source>Import catalog</source>
        <translation>Importer un catalogue</translation>
    </message>
    <message>
        <source>Catalog-Files</source>
        <translation>Fichiers catalogue</translation>
    </message>
    <message>
        <source>All Files</source>
        <translation>Tous les fichiers</translation>
    </message>
    <message>
        <source>OK to add: &apos;%s : %s&apos;</source>
        <translation>Ajouter « %s : %s » ?</translation>
    </message>
    <message>
        <source>OK to overwrite: &apos;%s : %s&apos;</source>
        <translation>Remplacer « %s : %s » ?</translation>
    </message>
    <message>
        <source>%s contains %ld records.</source>
        <translation>%s contient %ld fiches.</translation>
    </message>
    <message>
        <source>Open catalog</source>
        <translation>Ouvrir un catalogue</translation>
    </message>
    <message>
        <source>Save catalog as</source>
        <translation>Enregistrer le catalogue sous</translation>
    </message>
    <message>
        <source>Would you like to save the changes made in &apos;%s&apos;?</source>
        <translation>Voulez-vous enregistrer les modifications apportées à « %s » ?</translation>
    </message>
    <message>
        <source>OK to delete: &apos;%s : %s&apos;?</source>
        <translation>Supprimer « %s : %s » ?</translation>
    </message>
    <message>
        <source>Cannot delete record!</source>
        <translation>Impossible de supprimer la fiche !</translation>
    </message>
    <message>
        <source>No sound: %s. The CD plays on silently.</source>
        <translation>Pas de son : %s. Le CD continue de jouer en silence.</translation>
    </message>
    <message>
        <source>The catalog &apos;%s&apos; is repaired: %ld discs kept, %ld left out.
The damaged files are kept as &apos;%s&apos;.</source>
        <translation>Le catalogue « %s » est réparé : %ld disques conservés, %ld écartés.
Les fichiers endommagés sont conservés sous « %s ».</translation>
    </message>
    <message>
        <source>The catalog &apos;%s&apos; cannot be repaired: %s</source>
        <translation>Le catalogue « %s » ne peut pas être réparé : %s</translation>
    </message>
    <message>
        <source>
Record %ld left out: %s</source>
        <translation>
Fiche %ld écartée : %s</translation>
    </message>
    <message>
        <source>The titles are not saved yet: type the artist first.</source>
        <translation>Les titres ne sont pas encore enregistrés : saisissez d&apos;abord l&apos;artiste.</translation>
    </message>
    <message>
        <source>Asking %s for the titles...</source>
        <translation>Interrogation de %s pour les titres...</translation>
    </message>
    <message>
        <source>No titles were found for this disc.</source>
        <translation>Aucun titre n&apos;a été trouvé pour ce disque.</translation>
    </message>
    <message>
        <source>The titles could not be looked up: %s</source>
        <translation>Les titres n&apos;ont pas pu être recherchés : %s</translation>
    </message>
    <message>
        <source>The titles found are for a disc of %d tracks; the disc in the drive has %d. Use them anyway?</source>
        <translation>Les titres trouvés sont ceux d&apos;un disque de %d pistes ; le disque du lecteur en a %d. Les utiliser quand même ?</translation>
    </message>
    <message>
        <source>No disc can be played: %s.</source>
        <translation>Aucun disque ne peut être lu : %s.</translation>
    </message>
    <message>
        <source>
The record at offset %ld of the store file left out: %s</source>
        <translation>
La fiche à la position %ld du fichier de données est écartée : %s</translation>
    </message>
    <message>
        <source>&apos;%s&apos; is not a whole catalog: %s not found. A catalog is three files of one name (.st, .mp and .nx); nothing was opened or created.</source>
        <translation>« %s » n&apos;est pas un catalogue complet : %s introuvable. Un catalogue se compose de trois fichiers du même nom (.st, .mp et .nx) ; rien n&apos;a été ouvert ni créé.</translation>
    </message>
    <message>
        <source>%s not found beside it.</source>
        <translation>%s introuvable à côté.</translation>
    </message>
    <message>
        <source>The catalog &apos;%s&apos; is damaged: repair it now (a copy of the damaged files is kept)?</source>
        <translation>Le catalogue « %s » est endommagé : le réparer maintenant (une copie des fichiers endommagés est conservée) ?</translation>
    </message>
    <message>
        <source>Copying the discs of %s: %ld of %ld</source>
        <translation>Copie des disques de %s : %ld sur %ld</translation>
    </message>
    <message>
        <source>The catalog &apos;%s&apos; is damaged, so nothing was changed: open it again with File &gt; Open, which offers to repair it (a copy of the damaged files is kept).</source>
        <translation>Le catalogue « %s » est endommagé, rien n&apos;a donc été modifié : ouvrez-le à nouveau avec Fichier &gt; Ouvrir, qui propose de le réparer (une copie des fichiers endommagés est conservée).</translation>
    </message>
    <message>
        <source>The catalog &apos;%s&apos; is in use by another program, so nothing was changed: try again in a moment, or once the other program has closed it.</source>
        <translation>Le catalogue « %s » est utilisé par un autre programme, rien n&apos;a donc été modifié : réessayez dans un instant, ou quand l&apos;autre programme l&apos;aura fermé.</translation>
    </message>
    <message>
        <source>The catalog &apos;%s&apos; has reached its size limit of 2 GiB of records, so nothing was changed: delete discs you no longer need (Catalog &gt; View) or start a new catalog.</source>
        <translation>Le catalogue « %s » a atteint sa taille maximale de 2 Gio de fiches, rien n&apos;a donc été modifié : supprimez les disques dont vous n&apos;avez plus besoin (Catalogue &gt; Afficher) ou commencez un nouveau catalogue.</translation>
    </message>
    <message>
        <source>The catalog &apos;%s&apos; could not be written, so the change was not made: check that the disk has room and that the catalog&apos;s files may be written, then try again.</source>
        <translation>Le catalogue « %s » n&apos;a pas pu être écrit, la modification n&apos;a donc pas été faite : vérifiez qu&apos;il reste de la place sur le disque et que les fichiers du catalogue peuvent être écrits, puis réessayez.</translation>
    </message>
    <message>
        <source>The catalog &apos;%s&apos; could not be read: check the disk and that the catalog&apos;s files may be read, then try again.</source>
        <translation>Le catalogue « %s » n&apos;a pas pu être lu : vérifiez le disque et que les fichiers du catalogue peuvent être lus, puis réessayez.</translation>
    </message>
    <message>
        <source>The catalog &apos;%s&apos; could not be opened or created: check that its folder exists and may be written, then open it again with File &gt; Open.</source>
        <translation>Le catalogue « %s » n&apos;a pas pu être ouvert ni créé : vérifiez que son dossier existe et peut être écrit, puis ouvrez-le à nouveau avec Fichier &gt; Ouvrir.</translation>
    </message>
    <message>
        <source>There was not enough memory to work on the catalog &apos;%s&apos;, so nothing was changed: close other programs and try again.</source>
        <translation>La mémoire ne suffisait pas pour travailler sur le catalogue « %s », rien n&apos;a donc été modifié : fermez d&apos;autres programmes et réessayez.</translation>
    </message>
    <message>
        <source>The catalog &apos;%s&apos; could not do what was asked: try again, and if this comes back, check it with &apos;sonavel-catalog verify&apos;.</source>
        <translation>Le catalogue « %s » n&apos;a pas pu faire ce qui était demandé : réessayez, et si cela se reproduit, vérifiez-le avec « sonavel-catalog verify ».</translation>
    </message>
    <message>
        <source>The catalog &apos;%s&apos; could not be closed properly: what was saved is kept, and should it be found damaged when it is opened next, the player offers to repair it.</source>
        <translation>Le catalogue « %s » n&apos;a pas pu être fermé correctement : ce qui a été enregistré est conservé, et s&apos;il est trouvé endommagé à sa prochaine ouverture, le lecteur propose de le réparer.</translation>
    </message>
    <message>
        <source>The titles are longer than a record of the catalog &apos;%s&apos; holds, so they were not saved: shorten some of them and save again.</source>
        <translation>Les titres sont plus longs que ce que contient une fiche du catalogue « %s », ils n&apos;ont donc pas été enregistrés : raccourcissez-en certains et enregistrez à nouveau.</translation>
    </message>
    <message>
        <source>
%ld discs were found in the store file without its map.</source>
        <translation>
%ld disques ont été retrouvés dans le fichier de données sans sa table.</translation>
    </message>
</context>
</TS>
