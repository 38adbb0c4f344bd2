<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>ABOUTBOX</name>
    <message>
        <source>About Sonavel</source>
        <translation>Über Sonavel</translation>
    </message>
    <message>
        <source>Sonavel for Linux</source>
        <translation>Sonavel für Linux</translation>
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
        <translation>Katalog anzeigen</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Artist:</source>
        <translation>Interpret:</translation>
    </message>
    <message>
        <source>Title:</source>
        <translation>Album:</translation>
    </message>
    <message>
        <source>&amp;Delete...</source>
        <translation>&amp;Löschen...</translation>
    </message>
</context>
<context>
    <name>DLG_IMPORT_PROGRESS</name>
    <message>
        <source>Import catalog</source>
        <translation>Katalog importieren</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>DLG_LOOKUP</name>
    <message>
        <source>Look up titles</source>
        <translation>Titel online suchen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>DLG_LOOKUP_CHOOSER</name>
    <message>
        <source>Titles found</source>
        <translation>Gefundene Titel</translation>
    </message>
    <message>
        <source>Several discs match. Pick the one in the drive:</source>
        <translation>Mehrere CDs passen. Wählen Sie die CD im Laufwerk:</translation>
    </message>
    <message>
        <source>Artist</source>
        <translation>Interpret</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Album</translation>
    </message>
    <message>
        <source>Year</source>
        <translation>Jahr</translation>
    </message>
    <message>
        <source>Country</source>
        <translation>Land</translation>
    </message>
    <message>
        <source>Tracks</source>
        <translation>Titel</translation>
    </message>
    <message>
        <source>&amp;Use these titles</source>
        <translation>Diese Titel &amp;übernehmen</translation>
    </message>
    <message>
        <source>&amp;None</source>
        <translation>&amp;Keine</translation>
    </message>
</context>
<context>
    <name>DLG_PROGRAM</name>
    <message>
        <source>Program</source>
        <translation>Programm</translation>
    </message>
    <message>
        <source>Tracks:</source>
        <translation>Titel:</translation>
    </message>
    <message>
        <source>Current program:</source>
        <translation>Aktuelles Programm:</translation>
    </message>
    <message>
        <source>Add -&gt;</source>
        <translation>Hinzufügen -&gt;</translation>
    </message>
    <message>
        <source>Add all -&gt;</source>
        <translation>Alle hinzufügen -&gt;</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <source>Delete all</source>
        <translation>Alle entfernen</translation>
    </message>
    <message>
        <source>Shuffle</source>
        <translation>Mischen</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>DLG_RIP</name>
    <message>
        <source>Rip disc</source>
        <translation>CD rippen</translation>
    </message>
    <message>
        <source>Save to &amp;folder:</source>
        <translation>Speichern im &amp;Ordner:</translation>
    </message>
    <message>
        <source>File &amp;names:</source>
        <translation>Datei&amp;namen:</translation>
    </message>
    <message>
        <source>Format</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>One FLAC file per &amp;track</source>
        <translation>Eine FLAC-Datei je &amp;Titel</translation>
    </message>
    <message>
        <source>One FLAC file and a &amp;cue sheet</source>
        <translation>Eine FLAC-Datei und ein &amp;Cue-Sheet</translation>
    </message>
    <message>
        <source>FLAC &amp;level (0-8):</source>
        <translation>FLAC-&amp;Stufe (0-8):</translation>
    </message>
    <message>
        <source>Drive&apos;s read &amp;offset:</source>
        <translation>Lese&amp;versatz des Laufwerks:</translation>
    </message>
    <message>
        <source>T&amp;est and copy (read every track twice)</source>
        <translation>T&amp;esten und kopieren (jeden Titel zweimal lesen)</translation>
    </message>
    <message>
        <source>&amp;Burst mode (a drive read without paranoia&apos;s checks)</source>
        <translation>&amp;Burst-Modus (Lesen ohne die Prüfungen von paranoia)</translation>
    </message>
    <message>
        <source>&amp;Rip</source>
        <translation>&amp;Rippen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Name the folder to rip the disc to.</source>
        <translation>Nennen Sie den Ordner, in den die CD gerippt wird.</translation>
    </message>
    <message>
        <source>The FLAC level is a number from 0 (fastest) to 8 (smallest files).</source>
        <translation>Die FLAC-Stufe ist eine Zahl von 0 (am schnellsten) bis 8 (kleinste Dateien).</translation>
    </message>
    <message>
        <source>The read offset is a number of samples from -5880 to +5880, such as +6.</source>
        <translation>Der Leseversatz ist eine Anzahl Samples von -5880 bis +5880, etwa +6.</translation>
    </message>
    <message>
        <source>The file names cannot be made: %s.</source>
        <translation>Die Dateinamen lassen sich nicht bilden: %s.</translation>
    </message>
    <message>
        <source>The rip&apos;s settings could not be kept in %s; the rip goes on.</source>
        <translation>Die Einstellungen des Rippens konnten nicht in %s gespeichert werden; das Rippen geht weiter.</translation>
    </message>
    <message>
        <source>Opening the disc and asking AccurateRip ...</source>
        <translation>CD wird geöffnet und AccurateRip gefragt ...</translation>
    </message>
    <message>
        <source>The disc was ripped to %s: 1 track.</source>
        <translation>Die CD wurde nach %s gerippt: 1 Titel.</translation>
    </message>
    <message>
        <source>The disc was ripped to %s: %s tracks.</source>
        <translation>Die CD wurde nach %s gerippt: %s Titel.</translation>
    </message>
    <message>
        <source>AccurateRip: %s of %s tracks accurately ripped.</source>
        <translation>AccurateRip: %s von %s Titeln fehlerfrei gerippt.</translation>
    </message>
    <message>
        <source>AccurateRip: the disc is not in the database.</source>
        <translation>AccurateRip: Die CD ist nicht in der Datenbank.</translation>
    </message>
    <message>
        <source>AccurateRip could not be asked: %s.</source>
        <translation>AccurateRip konnte nicht gefragt werden: %s.</translation>
    </message>
    <message>
        <source>AccurateRip was not asked (online lookups are not allowed in Options).</source>
        <translation>AccurateRip wurde nicht gefragt (Online-Abfragen sind in den Optionen nicht erlaubt).</translation>
    </message>
    <message>
        <source>The log: %s</source>
        <translation>Das Protokoll: %s</translation>
    </message>
    <message>
        <source>The rip was cancelled.</source>
        <translation>Das Rippen wurde abgebrochen.</translation>
    </message>
    <message>
        <source>The %s tracks finished are kept in %s.</source>
        <translation>Die %s fertigen Titel bleiben in %s.</translation>
    </message>
    <message>
        <source>Nothing was kept.</source>
        <translation>Nichts wurde behalten.</translation>
    </message>
    <message>
        <source>The disc could not be ripped: %s.</source>
        <translation>Die CD konnte nicht gerippt werden: %s.</translation>
    </message>
    <message>
        <source>Cancelling ...</source>
        <translation>Wird abgebrochen ...</translation>
    </message>
    <message>
        <source>The disc cannot be ripped: %s.</source>
        <translation>Die CD kann nicht gerippt werden: %s.</translation>
    </message>
    <message>
        <source>The disc has no titles.

Look them up online before ripping? (No names the tracks &quot;Track 1&quot;, &quot;Track 2&quot; and so on.)</source>
        <translation>Die CD hat keine Titel.

Vor dem Rippen online nachschlagen? (Nein benennt die Titel &quot;Track 1&quot;, &quot;Track 2&quot; und so weiter.)</translation>
    </message>
    <message>
        <source>Track %d of %zu (%s): %d %%</source>
        <translation>Titel %d von %zu (%s): %d %%</translation>
    </message>
    <message>
        <source>All: %d %%, %.1f× real time, %s left</source>
        <translation>Gesamt: %d %%, %.1f× Echtzeit, noch %s</translation>
    </message>
    <message>
        <source>(no artist)</source>
        <translation>(kein Interpret)</translation>
    </message>
    <message>
        <source>(no title)</source>
        <translation>(kein Album)</translation>
    </message>
    <message>
        <source>%s / %s, 1 track</source>
        <translation>%s / %s, 1 Titel</translation>
    </message>
    <message>
        <source>%s / %s, %s tracks</source>
        <translation>%s / %s, %s Titel</translation>
    </message>
    <message>
        <source>from the drive %s</source>
        <translation>aus dem Laufwerk %s</translation>
    </message>
    <message>
        <source>(first found)</source>
        <translation>(das erste gefundene)</translation>
    </message>
    <message>
        <source>from the image %s</source>
        <translation>aus dem Abbild %s</translation>
    </message>
</context>
<context>
    <name>DLG_START_OPTIONS</name>
    <message>
        <source>Start options</source>
        <translation>Startoptionen</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Nichts</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Wiedergabe</translation>
    </message>
    <message>
        <source>Shuffle</source>
        <translation>Zufallswiedergabe</translation>
    </message>
    <message>
        <source>On start ...</source>
        <translation>Beim Start ...</translation>
    </message>
    <message>
        <source>Run iconic</source>
        <translation>Als Symbol starten</translation>
    </message>
    <message>
        <source>Auto repeat</source>
        <translation>Automatisch wiederholen</translation>
    </message>
    <message>
        <source>Small Window</source>
        <translation>Kleines Fenster</translation>
    </message>
</context>
<context>
    <name>EXIT_CDAUDIO</name>
    <message>
        <source>Sonavel for Linux</source>
        <translation>Sonavel für Linux</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
    <message>
        <source>&amp;Stop CD &amp;&amp; exit</source>
        <translation>CD &amp;stoppen &amp;&amp; beenden</translation>
    </message>
    <message>
        <source>&amp;Eject CD &amp;&amp; exit</source>
        <translation>CD a&amp;uswerfen &amp;&amp; beenden</translation>
    </message>
    <message>
        <source>Confirm to leave Sonavel for Linux.</source>
        <translation>Bestätigen Sie, um Sonavel für Linux zu beenden.</translation>
    </message>
</context>
<context>
    <name>INSERT_CATALOG</name>
    <message>
        <source>Insert Catalog</source>
        <translation>Katalog einfügen</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>All records</source>
        <translation>Alle Einträge</translation>
    </message>
    <message>
        <source>Selected</source>
        <translation>Ausgewählte</translation>
    </message>
    <message>
        <source>Insert...</source>
        <translation>Einfügen...</translation>
    </message>
</context>
<context>
    <name>OPTIONS</name>
    <message>
        <source>Options</source>
        <translation>Optionen</translation>
    </message>
    <message>
        <source>Continue &amp;play</source>
        <translation>W&amp;eiterspielen</translation>
    </message>
    <message>
        <source>&amp;Confirm</source>
        <translation>Nach&amp;fragen</translation>
    </message>
    <message>
        <source>&amp;Stop CD</source>
        <translation>CD &amp;stoppen</translation>
    </message>
    <message>
        <source>&amp;Eject CD</source>
        <translation>CD a&amp;uswerfen</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>FF/REW-interval (mm:ss):</source>
        <translation>Spulschritt (mm:ss):</translation>
    </message>
    <message>
        <source>On exit ...</source>
        <translation>Beim Beenden ...</translation>
    </message>
    <message>
        <source>If iconic, display ...</source>
        <translation>Als Symbol anzeigen ...</translation>
    </message>
    <message>
        <source>&amp;Artist</source>
        <translation>&amp;Interpret</translation>
    </message>
    <message>
        <source>T&amp;itle</source>
        <translation>A&amp;lbum</translation>
    </message>
    <message>
        <source>&amp;Track</source>
        <translation>&amp;Titel</translation>
    </message>
    <message>
        <source>Ti&amp;me</source>
        <translation>&amp;Zeit</translation>
    </message>
    <message>
        <source>On new CD ...</source>
        <translation>Neue CD ...</translation>
    </message>
    <message>
        <source>&amp;None</source>
        <translation>&amp;Nichts</translation>
    </message>
    <message>
        <source>P&amp;lay</source>
        <translation>Wieder&amp;gabe</translation>
    </message>
    <message>
        <source>S&amp;huffle</source>
        <translation>Zufalls&amp;wiedergabe</translation>
    </message>
    <message>
        <source>Al&amp;ways on top</source>
        <translation>Immer im &amp;Vordergrund</translation>
    </message>
    <message>
        <source>Autosa&amp;ve</source>
        <translation>Automatisch s&amp;peichern</translation>
    </message>
    <message>
        <source>Hi&amp;de Icon</source>
        <translation>S&amp;ymbol verbergen</translation>
    </message>
    <message>
        <source>Sound ...</source>
        <translation>Ton ...</translation>
    </message>
    <message>
        <source>V&amp;olume (%):</source>
        <translation>L&amp;autstärke (%):</translation>
    </message>
    <message>
        <source>M&amp;ute</source>
        <translation>Stu&amp;mm</translation>
    </message>
    <message>
        <source>De&amp;fault output</source>
        <translation>Standardausga&amp;be</translation>
    </message>
    <message>
        <source>ALSA:</source>
        <translation>ALSA:</translation>
    </message>
    <message>
        <source>No sound</source>
        <translation>Kein Ton</translation>
    </message>
    <message>
        <source>Scale ...</source>
        <translation>Größe ...</translation>
    </message>
    <message>
        <source>Sc&amp;reen</source>
        <translation>Bildschi&amp;rm</translation>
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
        <translation>Unbekannte CDs &amp;online nachschlagen</translation>
    </message>
</context>
<context>
    <name>accessible</name>
    <message>
        <source>Rewind</source>
        <translation>Zurückspulen</translation>
    </message>
    <message>
        <source>Fast forward</source>
        <translation>Vorspulen</translation>
    </message>
    <message>
        <source>Previous track</source>
        <translation>Vorheriger Titel</translation>
    </message>
    <message>
        <source>Next track</source>
        <translation>Nächster Titel</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Wiedergabe</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stopp</translation>
    </message>
    <message>
        <source>Eject</source>
        <translation>Auswerfen</translation>
    </message>
    <message>
        <source>Remaining time</source>
        <translation>Restzeit</translation>
    </message>
    <message>
        <source>Shuffle</source>
        <translation>Zufallswiedergabe</translation>
    </message>
    <message>
        <source>Program</source>
        <translation>Programm</translation>
    </message>
    <message>
        <source>Repeat</source>
        <translation>Wiederholen</translation>
    </message>
    <message>
        <source>+10</source>
        <translation>+10</translation>
    </message>
    <message>
        <source>Small window</source>
        <translation>Kleines Fenster</translation>
    </message>
    <message>
        <source>Track 10 after +10</source>
        <translation>Titel 10 nach +10</translation>
    </message>
    <message>
        <source>Track %d</source>
        <translation>Titel %d</translation>
    </message>
    <message>
        <source>No disc</source>
        <translation>Keine CD</translation>
    </message>
    <message>
        <source>1 track, %s</source>
        <translation>1 Titel, %s</translation>
    </message>
    <message>
        <source>%d tracks, %s</source>
        <translation>%d Titel, %s</translation>
    </message>
    <message>
        <source>Track %d, %s of %s</source>
        <translation>Titel %d, %s von %s</translation>
    </message>
    <message>
        <source>Track %d, %s left of %s</source>
        <translation>Titel %d, noch %s von %s</translation>
    </message>
    <message>
        <source>Choose track %d to %d</source>
        <translation>Titel %d bis %d wählen</translation>
    </message>
    <message>
        <source>, paused</source>
        <translation>, angehalten</translation>
    </message>
    <message>
        <source>, shuffle</source>
        <translation>, Zufallswiedergabe</translation>
    </message>
    <message>
        <source>, program</source>
        <translation>, Programm</translation>
    </message>
    <message>
        <source>, repeat</source>
        <translation>, Wiederholen</translation>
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
        <translation>Aufruf: sonavel [OPTION]... [CD]
Sonavel 1.01, ein Audio-CD-Player, der einen Katalog der Titel jeder CD führt.

      --drive GERÄT      das CD-Laufwerk GERÄT abspielen (etwa /dev/sr0)
      --image DATEI.cue  ein CD-Abbild abspielen (BIN/CUE, cdrdao .toc oder Nero .nrg)
      --catalog BASIS    die Titel im Katalog BASIS (BASIS.st, .mp, .nx) führen
                         statt in cddat im Datenverzeichnis
      --data-dir VERZ    die Einstellungen (sonavel.ini), den Standardkatalog und
                         die Konfiguration des Laufwerks (cdaudio.ini) in VERZ ablegen
      --play             die CD beim Start abspielen (die des laufenden Players,
                         falls einer läuft)
      --eject            die Lade des Laufwerks öffnen (die des laufenden Players,
                         falls einer läuft) und beenden
      --help             diese Hilfe zeigen und beenden
      --version          die Version zeigen und beenden

CD, wie der Desktop sie benennt, wird statt des eingestellten Laufwerks gespielt:
cdda:// (das erste CD-Laufwerk), cdda:///dev/sr1 oder cdda://sr1 (dieses
Laufwerk) oder ein CD-Abbild als Pfad oder file://-URI. Die Optionen von Qt
(-platform, -display, -style, ...) werden ebenfalls angenommen.

Jede Option gilt nur für diesen Lauf, vor cdaudio.ini und den Voreinstellungen.
Ohne --data-dir liegen die Einstellungen in $XDG_CONFIG_HOME/sonavel
(~/.config/sonavel) und der Katalog in $XDG_DATA_HOME/sonavel
(~/.local/share/sonavel), im Build-Verzeichnis beide im Verzeichnis des Programms.
Tasten: Strg+P Wiedergabe/Pause, Strg+Rechts/Links nächster/vorheriger Titel,
Strg+. Stopp, Strg+E Auswerfen, Strg+S Titel speichern, Strg+O Katalog öffnen,
Strg+Q Beenden, F1 Über.
</translation>
    </message>
</context>
<context>
    <name>menu</name>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;New</source>
        <translation>&amp;Neu</translation>
    </message>
    <message>
        <source>&amp;Open...</source>
        <translation>Ö&amp;ffnen...</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Speichern</translation>
    </message>
    <message>
        <source>Save &amp;as...</source>
        <translation>Speichern &amp;unter...</translation>
    </message>
    <message>
        <source>&amp;Import catalog...</source>
        <translation>Katalog &amp;importieren...</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>&amp;Control</source>
        <translation>&amp;Steuerung</translation>
    </message>
    <message>
        <source>&amp;Play</source>
        <translation>&amp;Wiedergabe</translation>
    </message>
    <message>
        <source>P&amp;ause</source>
        <translation>&amp;Pause</translation>
    </message>
    <message>
        <source>S&amp;top</source>
        <translation>S&amp;topp</translation>
    </message>
    <message>
        <source>&amp;Next track</source>
        <translation>&amp;Nächster Titel</translation>
    </message>
    <message>
        <source>P&amp;revious track</source>
        <translation>&amp;Vorheriger Titel</translation>
    </message>
    <message>
        <source>&amp;Fast forward</source>
        <translation>Vor&amp;spulen</translation>
    </message>
    <message>
        <source>R&amp;ewind</source>
        <translation>&amp;Zurückspulen</translation>
    </message>
    <message>
        <source>Tra&amp;ck</source>
        <translation>T&amp;itel</translation>
    </message>
    <message>
        <source>1</source>
        <translation>1</translation>
    </message>
    <message>
        <source>&amp;Shuffle</source>
        <translation>Zu&amp;fallswiedergabe</translation>
    </message>
    <message>
        <source>Pr&amp;ogram</source>
        <translation>P&amp;rogramm</translation>
    </message>
    <message>
        <source>Repeat</source>
        <translation>Wiederholen</translation>
    </message>
    <message>
        <source>E&amp;ject</source>
        <translation>&amp;Auswerfen</translation>
    </message>
    <message>
        <source>C&amp;atalog</source>
        <translation>&amp;Katalog</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Anzeigen</translation>
    </message>
    <message>
        <source>Look up &amp;titles...</source>
        <translation>Titel &amp;online suchen...</translation>
    </message>
    <message>
        <source>&amp;Options</source>
        <translation>&amp;Optionen</translation>
    </message>
    <message>
        <source>&amp;Options..</source>
        <translation>&amp;Optionen...</translation>
    </message>
    <message>
        <source>&amp;Start Options...</source>
        <translation>&amp;Startoptionen...</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>&amp;About...</source>
        <translation>Ü&amp;ber...</translation>
    </message>
    <message>
        <source>&amp;Rip disc...</source>
        <translation>CD &amp;rippen...</translation>
    </message>
    <message>
        <source>Tray</source>
        <translation>Infobereich</translation>
    </message>
    <message>
        <source>Play/Pause</source>
        <translation>Wiedergabe/Pause</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Nächster Titel</translation>
    </message>
    <message>
        <source>Previous</source>
        <translation>Vorheriger Titel</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stopp</translation>
    </message>
    <message>
        <source>Eject</source>
        <translation>Auswerfen</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Beenden</translation>
    </message>
</context>
<context>
    <name>strings</name>
    <message>
        <source>Error!</source>
        <translation>Fehler!</translation>
    </message>
    <message>
        <source>Warning!</source>
        <translation>Warnung!</translation>
    </message>
    <message>
        <source>Cannot write file: %s</source>
        <translation>Datei kann nicht geschrieben werden: %s</translation>
    </message>
    <message>
        <source>Cannot read file: %s</source>
        <translation>Datei kann nicht gelesen werden: %s</translation>
    </message>
    <message>
        <source>Artist</source>
        <translation>Interpret</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Album</translation>
    </message>
    <message>
        <source>The CD in the drive is no Audio-CD.</source>
        <translation>Die CD im Laufwerk ist keine Audio-CD.</translation>
    </message>
    <message>
        <source>Track</source>
        <translation>Titel</translation>
    </message>
    <message>
        <source>Tracks</source>
        <translation>Titel</translation>
    </message>
    <message>
        <source>Too many tracks selected. Reduce to %d?</source>
        <translation>Zu viele Titel ausgewählt. Auf %d verringern?</translation>
    </message>
    <message>
        <source>No CD-Rom, no access on CD or no MCI-Driver installed!</source>
        <translation>Kein CD-ROM-Laufwerk, kein Zugriff auf die CD oder kein MCI-Treiber installiert!</translation>
    </message>
    <message>
        <source>Not enough memory!</source>
        <translation>Nicht genügend Arbeitsspeicher!</translation>
    </message>
    <message>
        <source>Unsupported database-version!</source>
        <translation>Nicht unterstützte Datenbankversion!</translation>
    </message>
    <message>
        <source>Import catalog</source>
        <translation>Katalog importieren</translation>
    </message>
    <message>
        <source>Catalog-Files</source>
        <translation>Katalogdateien</translation>
    </message>
    <message>
        <source>All Files</source>
        <translation>Alle Dateien</translation>
    </message>
    <message>
        <source>OK to add: &apos;%s : %s&apos;</source>
        <translation>Hinzufügen: &apos;%s : %s&apos;?</translation>
    </message>
    <message>
        <source>OK to overwrite: &apos;%s : %s&apos;</source>
        <translation>Überschreiben: &apos;%s : %s&apos;?</translation>
    </message>
    <message>
        <source>%s contains %ld records.</source>
        <translation>%s enthält %ld Einträge.</translation>
    </message>
    <message>
        <source>Open catalog</source>
        <translation>Katalog öffnen</translation>
    </message>
    <message>
        <source>Save catalog as</source>
        <translation>Katalog speichern unter</translation>
    </message>
    <message>
        <source>Would you like to save the changes made in &apos;%s&apos;?</source>
        <translation>Möchten Sie die Änderungen in &apos;%s&apos; speichern?</translation>
    </message>
    <message>
        <source>OK to delete: &apos;%s : %s&apos;?</source>
        <translation>Löschen: &apos;%s : %s&apos;?</translation>
    </message>
    <message>
        <source>Cannot delete record!</source>
        <translation>Der Eintrag kann nicht gelöscht werden!</translation>
    </message>
    <message>
        <source>No sound: %s. The CD plays on silently.</source>
        <translation>Kein Ton: %s. Die CD spielt lautlos weiter.</translation>
    </message>
    <message>
        <source>The catalog &apos;%s&apos; is repaired: %ld discs kept, %ld left out.
The damaged files are kept as &apos;%s&apos;.</source>
        <translation>Der Katalog &apos;%s&apos; ist repariert: %ld CDs behalten, %ld ausgelassen.
Die beschädigten Dateien sind als &apos;%s&apos; aufbewahrt.</translation>
    </message>
    <message>
        <source>The catalog &apos;%s&apos; cannot be repaired: %s</source>
        <translation>Der Katalog &apos;%s&apos; kann nicht repariert werden: %s</translation>
    </message>
    <message>
        <source>
Record %ld left out: %s</source>
        <translation>
Eintrag %ld ausgelassen: %s</translation>
    </message>
    <message>
        <source>The titles are not saved yet: type the artist first.</source>
        <translation>Die Titel sind noch nicht gespeichert: Geben Sie zuerst den Interpreten ein.</translation>
    </message>
    <message>
        <source>Asking %s for the titles...</source>
        <translation>%s wird nach den Titeln gefragt...</translation>
    </message>
    <message>
        <source>No titles were found for this disc.</source>
        <translation>Für diese CD wurden keine Titel gefunden.</translation>
    </message>
    <message>
        <source>The titles could not be looked up: %s</source>
        <translation>Die Titel konnten nicht nachgeschlagen werden: %s</translation>
    </message>
    <message>
        <source>The titles found are for a disc of %d tracks; the disc in the drive has %d. Use them anyway?</source>
        <translation>Die gefundenen Titel gehören zu einer CD mit %d Titeln; die CD im Laufwerk hat %d. Trotzdem übernehmen?</translation>
    </message>
    <message>
        <source>No disc can be played: %s.</source>
        <translation>Es kann keine CD abgespielt werden: %s.</translation>
    </message>
    <message>
        <source>
The record at offset %ld of the store file left out: %s</source>
        <translation>
Der Eintrag an Position %ld der Datendatei wurde ausgelassen: %s</translation>
    </message>
    <message>
        <source>&apos;%s&apos; is not a whole catalog: %s not found. A catalog is three files of one name (.st, .mp and .nx); nothing was opened or created.</source>
        <translation>&apos;%s&apos; ist kein vollständiger Katalog: %s nicht gefunden. Ein Katalog besteht aus drei Dateien gleichen Namens (.st, .mp und .nx); es wurde nichts geöffnet oder angelegt.</translation>
    </message>
    <message>
        <source>%s not found beside it.</source>
        <translation>%s fehlt daneben.</translation>
    </message>
    <message>
        <source>The catalog &apos;%s&apos; is damaged: repair it now (a copy of the damaged files is kept)?</source>
        <translation>Der Katalog &apos;%s&apos; ist beschädigt: jetzt reparieren (eine Kopie der beschädigten Dateien wird aufbewahrt)?</translation>
    </message>
    <message>
        <source>Copying the discs of %s: %ld of %ld</source>
        <translation>CDs aus %s werden kopiert: %ld von %ld</translation>
    </message>
    <message>
        <source>The catalog &apos;%s&apos; is damaged, so nothing was changed: open it again with File &gt; Open, which offers to repair it (a copy of the damaged files is kept).</source>
        <translation>Der Katalog &apos;%s&apos; ist beschädigt, daher wurde nichts geändert: Öffnen Sie ihn erneut mit Datei &gt; Öffnen, dort wird die Reparatur angeboten (eine Kopie der beschädigten Dateien wird aufbewahrt).</translation>
    </message>
    <message>
        <source>The catalog &apos;%s&apos; is in use by another program, so nothing was changed: try again in a moment, or once the other program has closed it.</source>
        <translation>Der Katalog &apos;%s&apos; wird von einem anderen Programm benutzt, daher wurde nichts geändert: Versuchen Sie es gleich noch einmal oder nachdem das andere Programm ihn geschlossen hat.</translation>
    </message>
    <message>
        <source>The catalog &apos;%s&apos; has reached its size limit of 2 GiB of records, so nothing was changed: delete discs you no longer need (Catalog &gt; View) or start a new catalog.</source>
        <translation>Der Katalog &apos;%s&apos; hat seine Größengrenze von 2 GiB an Einträgen erreicht, daher wurde nichts geändert: Löschen Sie CDs, die Sie nicht mehr brauchen (Katalog &gt; Anzeigen), oder legen Sie einen neuen Katalog an.</translation>
    </message>
    <message>
        <source>The catalog &apos;%s&apos; could not be written, so the change was not made: check that the disk has room and that the catalog&apos;s files may be written, then try again.</source>
        <translation>Der Katalog &apos;%s&apos; konnte nicht geschrieben werden, daher wurde die Änderung nicht vorgenommen: Prüfen Sie, ob auf dem Datenträger Platz ist und die Dateien des Katalogs geschrieben werden dürfen, und versuchen Sie es dann erneut.</translation>
    </message>
    <message>
        <source>The catalog &apos;%s&apos; could not be read: check the disk and that the catalog&apos;s files may be read, then try again.</source>
        <translation>Der Katalog &apos;%s&apos; konnte nicht gelesen werden: Prüfen Sie den Datenträger und ob die Dateien des Katalogs gelesen werden dürfen, und versuchen Sie es dann erneut.</translation>
    </message>
    <message>
        <source>The catalog &apos;%s&apos; could not be opened or created: check that its folder exists and may be written, then open it again with File &gt; Open.</source>
        <translation>Der Katalog &apos;%s&apos; konnte nicht geöffnet oder angelegt werden: Prüfen Sie, ob sein Ordner existiert und beschreibbar ist, und öffnen Sie ihn dann erneut mit Datei &gt; Öffnen.</translation>
    </message>
    <message>
        <source>There was not enough memory to work on the catalog &apos;%s&apos;, so nothing was changed: close other programs and try again.</source>
        <translation>Für die Arbeit am Katalog &apos;%s&apos; war nicht genügend Arbeitsspeicher frei, daher wurde nichts geändert: Schließen Sie andere Programme und versuchen Sie es erneut.</translation>
    </message>
    <message>
        <source>The catalog &apos;%s&apos; could not do what was asked: try again, and if this comes back, check it with &apos;sonavel-catalog verify&apos;.</source>
        <translation>Der Katalog &apos;%s&apos; konnte die Anfrage nicht ausführen: Versuchen Sie es erneut, und wenn das wieder geschieht, prüfen Sie ihn mit &apos;sonavel-catalog verify&apos;.</translation>
    </message>
    <message>
        <source>The catalog &apos;%s&apos; could not be closed properly: what was saved is kept, and should it be found damaged when it is opened next, the player offers to repair it.</source>
        <translation>Der Katalog &apos;%s&apos; konnte nicht ordnungsgemäß geschlossen werden: Was gespeichert wurde, bleibt erhalten; sollte er beim nächsten Öffnen beschädigt sein, bietet der Player die Reparatur an.</translation>
    </message>
    <message>
        <source>The titles are longer than a record of the catalog &apos;%s&apos; holds, so they were not saved: shorten some of them and save again.</source>
        <translation>Die Titel sind länger, als ein Eintrag des Katalogs &apos;%s&apos; fasst, daher wurden sie nicht gespeichert: Kürzen Sie einige und speichern Sie erneut.</translation>
    </message>
    <message>
        <source>
%ld discs were found in the store file without its map.</source>
        <translation>
%ld CDs wurden ohne die Zuordnungsdatei in der Datendatei gefunden.</translation>
    </message>
</context>
</TS>
