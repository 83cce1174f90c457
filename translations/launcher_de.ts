<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>AfterPlay</name>
    <message>
        <source>Its output was not kept in a log.</source>
        <translation>Seine Ausgabe wurde in keinem Protokoll festgehalten.</translation>
    </message>
    <message>
        <source>Its log could not be read: %1</source>
        <translation>Sein Protokoll konnte nicht gelesen werden: %1</translation>
    </message>
</context>
<context>
    <name>ConsoleFindBar</name>
    <message>
        <source>F&amp;ind:</source>
        <translation>Su&amp;chen:</translation>
    </message>
    <message>
        <source>Text in the console</source>
        <translation>Text in der Konsole</translation>
    </message>
    <message>
        <source>Find in the console</source>
        <translation>In der Konsole suchen</translation>
    </message>
    <message>
        <source>Pre&amp;vious</source>
        <translation>&amp;Vorheriger</translation>
    </message>
    <message>
        <source>Previous match (Shift+F3)</source>
        <translation>Vorheriger Treffer (Umschalt+F3)</translation>
    </message>
    <message>
        <source>Previous match</source>
        <translation>Vorheriger Treffer</translation>
    </message>
    <message>
        <source>Ne&amp;xt</source>
        <translation>&amp;Nächster</translation>
    </message>
    <message>
        <source>Next match (F3)</source>
        <translation>Nächster Treffer (F3)</translation>
    </message>
    <message>
        <source>Next match</source>
        <translation>Nächster Treffer</translation>
    </message>
    <message>
        <source>Find results</source>
        <translation>Suchergebnisse</translation>
    </message>
    <message>
        <source>Clos&amp;e</source>
        <translation>Schli&amp;eßen</translation>
    </message>
    <message>
        <source>Close the find bar (Escape)</source>
        <translation>Die Suchleiste schließen (Esc)</translation>
    </message>
    <message>
        <source>Close the find bar</source>
        <translation>Suchleiste schließen</translation>
    </message>
    <message>
        <source>No matches</source>
        <translation>Keine Treffer</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%1 von %2</translation>
    </message>
</context>
<context>
    <name>ConsoleView</name>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Kopieren</translation>
    </message>
    <message>
        <source>C&amp;lear</source>
        <translation>&amp;Leeren</translation>
    </message>
    <message>
        <source>&amp;Find…</source>
        <translation>&amp;Suchen…</translation>
    </message>
    <message>
        <source>&amp;Read New Lines</source>
        <translation>Neue Zeilen &amp;vorlesen</translation>
    </message>
    <message>
        <source>No new lines</source>
        <translation>Keine neuen Zeilen</translation>
    </message>
    <message>
        <source>New lines: %1</source>
        <translation>Neue Zeilen: %1</translation>
    </message>
</context>
<context>
    <name>DuskHollowPage</name>
    <message>
        <source>DuskHollow</source>
        <translation>DuskHollow</translation>
    </message>
    <message>
        <source>DuskHollow picture</source>
        <translation>Bild von DuskHollow</translation>
    </message>
    <message>
        <source>A role-playing adventure for one player, played in the game&apos;s own world.</source>
        <translation>Ein Rollenspiel-Abenteuer für einen Spieler in der Welt des Spiels.</translation>
    </message>
    <message>
        <source>&amp;Play DuskHollow</source>
        <translation>DuskHollow &amp;spielen</translation>
    </message>
    <message>
        <source>Start DuskHollow with the settings of the Main page (Return)</source>
        <translation>DuskHollow mit den Einstellungen der Seite „Spiel“ starten (Eingabetaste)</translation>
    </message>
    <message>
        <source>Play DuskHollow</source>
        <translation>DuskHollow spielen</translation>
    </message>
</context>
<context>
    <name>GameStatusPanel</name>
    <message>
        <source>Stop Game</source>
        <translation>Spiel beenden</translation>
    </message>
    <message>
        <source>End the game and everything it started</source>
        <translation>Das Spiel beenden, mit allem, was es gestartet hat</translation>
    </message>
    <message>
        <source>Open Log</source>
        <translation>Protokoll öffnen</translation>
    </message>
    <message>
        <source>Open the game&apos;s whole log</source>
        <translation>Das ganze Protokoll des Spiels öffnen</translation>
    </message>
    <message>
        <source>The last lines of its log:</source>
        <translation>Die letzten Zeilen seines Protokolls:</translation>
    </message>
    <message>
        <source>The last lines of the game&apos;s log</source>
        <translation>Die letzten Zeilen des Spielprotokolls</translation>
    </message>
    <message>
        <source>%1 is running (%2)</source>
        <translation>%1 läuft (%2)</translation>
    </message>
    <message>
        <source>%1 failed to start: it exited with status %2 after %3.</source>
        <translation>%1 konnte nicht starten: Es endete nach %3 mit Status %2.</translation>
    </message>
    <message>
        <source>%1 exited with status %2 after %3.</source>
        <translation>%1 endete nach %3 mit Status %2.</translation>
    </message>
    <message>
        <source>%1 was stopped by signal %2 (%3) after %4.</source>
        <translation>%1 wurde nach %4 durch Signal %2 (%3) gestoppt.</translation>
    </message>
    <message>
        <source>%1 failed to start: it was ended by signal %2 (%3) after %4.</source>
        <translation>%1 konnte nicht starten: Es wurde nach %4 durch Signal %2 (%3) beendet.</translation>
    </message>
    <message>
        <source>%1 was ended by signal %2 (%3) after %4.</source>
        <translation>%1 wurde nach %4 durch Signal %2 (%3) beendet.</translation>
    </message>
    <message>
        <source>%1 has ended after %2.</source>
        <translation>%1 endete nach %2.</translation>
    </message>
    <message>
        <source>%1 is already running: Stop Game first to start it again.</source>
        <translation>%1 läuft schon: Beenden Sie das Spiel erst, um es neu zu starten.</translation>
    </message>
</context>
<context>
    <name>KeysPage</name>
    <message>
        <source>Keys</source>
        <translation>Tasten</translation>
    </message>
    <message>
        <source>The keys the game&apos;s configuration binds. Change them in the game&apos;s own options.</source>
        <translation>Die Tasten, die die Konfiguration des Spiels belegt. Ändern Sie sie in den Optionen des Spiels.</translation>
    </message>
    <message>
        <source>Key bindings, sorted by key; click a heading to sort by that column</source>
        <translation>Tastenbelegung, nach Taste sortiert; klicken Sie auf eine Spaltenüberschrift, um danach zu sortieren</translation>
    </message>
    <message>
        <source>Key bindings</source>
        <translation>Tastenbelegung</translation>
    </message>
    <message>
        <source>Key,Mode,Action</source>
        <translation>Taste,Modus,Aktion</translation>
    </message>
</context>
<context>
    <name>LaunchSettingsTexts</name>
    <message>
        <source>A single quote (&apos;) is not closed.</source>
        <translation>Ein einfaches Anführungszeichen (&apos;) ist nicht geschlossen.</translation>
    </message>
    <message>
        <source>A double quote (&quot;) is not closed.</source>
        <translation>Ein doppeltes Anführungszeichen (&quot;) ist nicht geschlossen.</translation>
    </message>
    <message>
        <source>The command ends in a backslash.</source>
        <translation>Der Befehl endet mit einem Backslash.</translation>
    </message>
    <message>
        <source>“%1” needs a shell, and no shell runs this command; put it in quotes to pass it on as it is.</source>
        <translation>„%1“ braucht eine Shell, und keine Shell führt diesen Befehl aus; setzen Sie es in Anführungszeichen, um es unverändert weiterzugeben.</translation>
    </message>
    <message>
        <source>PATH is not set, so “%1” cannot be found: give its full path.</source>
        <translation>PATH ist nicht gesetzt, daher wird „%1“ nicht gefunden: Geben Sie den vollständigen Pfad an.</translation>
    </message>
    <message>
        <source>“%1” is not found.</source>
        <translation>„%1“ wurde nicht gefunden.</translation>
    </message>
    <message>
        <source>“%1” is a folder, not a program.</source>
        <translation>„%1“ ist ein Ordner, kein Programm.</translation>
    </message>
    <message>
        <source>“%1” cannot be run: it is not executable.</source>
        <translation>„%1“ kann nicht ausgeführt werden: Es ist nicht ausführbar.</translation>
    </message>
    <message>
        <source>Other lines not used: %1.</source>
        <translation>Weitere nicht verwendete Zeilen: %1.</translation>
    </message>
    <message>
        <source>Line %1 is not used: it has no “=” (NAME=value).</source>
        <translation>Zeile %1 wird nicht verwendet: Sie enthält kein „=“ (NAME=Wert).</translation>
    </message>
    <message>
        <source>Line %1 is not used: it has no name before “=”.</source>
        <translation>Zeile %1 wird nicht verwendet: Vor dem „=“ steht kein Name.</translation>
    </message>
    <message>
        <source>Line %1 is not used: “%2” is no variable name (letters, digits and _, not starting with a digit).</source>
        <translation>Zeile %1 wird nicht verwendet: „%2“ ist kein Variablenname (Buchstaben, Ziffern und _, nicht mit einer Ziffer am Anfang).</translation>
    </message>
    <message>
        <source>Line %1 is not used: the game sets %2 to 1 itself.</source>
        <translation>Zeile %1 wird nicht verwendet: Das Spiel setzt %2 selbst auf 1.</translation>
    </message>
    <message>
        <source>Line %1 and those after it are not used: at most %2 variables.</source>
        <translation>Zeile %1 und die folgenden werden nicht verwendet: höchstens %2 Variablen.</translation>
    </message>
</context>
<context>
    <name>Launcher</name>
    <message>
        <source>Toolbar</source>
        <translation type="vanished">Werkzeugleiste</translation>
    </message>
    <message>
        <source>Pages</source>
        <translation>Seiten</translation>
    </message>
    <message>
        <source>(this desktop shows no tray)</source>
        <translation type="vanished">(dieser Desktop zeigt keinen Infobereich)</translation>
    </message>
</context>
<context>
    <name>LauncherTray</name>
    <message>
        <source>Hide</source>
        <translation>Ausblenden</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Spielen</translation>
    </message>
    <message>
        <source>Start Server</source>
        <translation>Server starten</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>%1 launcher: the server is running; the window is hidden</source>
        <translation>%1-Starter: Der Server läuft, das Fenster ist ausgeblendet</translation>
    </message>
    <message>
        <source>%1 launcher: the server is running</source>
        <translation>%1-Starter: Der Server läuft</translation>
    </message>
    <message>
        <source>%1 launcher</source>
        <translation>%1-Starter</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Zeigen</translation>
    </message>
    <message>
        <source>Stop Server</source>
        <translation>Server stoppen</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Standard</translation>
    </message>
</context>
<context>
    <name>MainPage</name>
    <message>
        <source>The folder the game is started from</source>
        <translation>Der Ordner, aus dem das Spiel gestartet wird</translation>
    </message>
    <message>
        <source>Main</source>
        <translation>Spiel</translation>
    </message>
    <message>
        <source>Display</source>
        <translation>Anzeige</translation>
    </message>
    <message>
        <source>&amp;Resolution:</source>
        <translation>&amp;Auflösung:</translation>
    </message>
    <message>
        <source>The screen size the game runs at</source>
        <translation>Die Bildschirmgröße, in der das Spiel läuft</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>Auflösung</translation>
    </message>
    <message>
        <source>&amp;Full screen</source>
        <translation>&amp;Vollbild</translation>
    </message>
    <message>
        <source>Run the game over the whole screen instead of in a window</source>
        <translation>Das Spiel auf dem ganzen Bildschirm statt in einem Fenster ausführen</translation>
    </message>
    <message>
        <source>Full screen</source>
        <translation>Vollbild</translation>
    </message>
    <message>
        <source>&amp;Antialiasing:</source>
        <translation>&amp;Kantenglättung:</translation>
    </message>
    <message>
        <source>Smooths jagged edges; higher settings cost speed</source>
        <translation>Glättet gezackte Kanten; höhere Stufen kosten Geschwindigkeit</translation>
    </message>
    <message>
        <source>Antialiasing</source>
        <translation>Kantenglättung</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Aus</translation>
    </message>
    <message>
        <source>2×</source>
        <translation>2×</translation>
    </message>
    <message>
        <source>4×</source>
        <translation>4×</translation>
    </message>
    <message>
        <source>8×</source>
        <translation>8×</translation>
    </message>
    <message>
        <source>&amp;Shaders:</source>
        <translation>&amp;Shader:</translation>
    </message>
    <message>
        <source>Detail of lighting and effects; choose Low on slow graphics hardware</source>
        <translation>Detailgrad von Licht und Effekten; auf langsamer Grafikhardware „Niedrig“ wählen</translation>
    </message>
    <message>
        <source>Shaders</source>
        <translation>Shader</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>Niedrig</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>Mittel</translation>
    </message>
    <message>
        <source>High</source>
        <translation>Hoch</translation>
    </message>
    <message>
        <source>Player</source>
        <translation>Spieler</translation>
    </message>
    <message>
        <source>Player &amp;name:</source>
        <translation>Spieler&amp;name:</translation>
    </message>
    <message>
        <source>The name other players see</source>
        <translation>Der Name, den andere Spieler sehen</translation>
    </message>
    <message>
        <source>Player name</source>
        <translation>Spielername</translation>
    </message>
    <message>
        <source>A&amp;dvanced options:</source>
        <translation>&amp;Weitere Optionen:</translation>
    </message>
    <message>
        <source>More options for the game, separated by spaces, handed over as typed</source>
        <translation>Weitere Optionen für das Spiel, durch Leerzeichen getrennt, so übergeben wie eingegeben</translation>
    </message>
    <message>
        <source>Advanced options</source>
        <translation>Weitere Optionen</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Keine</translation>
    </message>
    <message>
        <source>Keep settings, maps and demos in your own folder instead of the game folder</source>
        <translation>Einstellungen, Karten und Demos in Ihrem eigenen Ordner statt im Spielordner ablegen</translation>
    </message>
    <message>
        <source>Keep my game files in my user folder</source>
        <translation>Spieldateien im Benutzerordner ablegen</translation>
    </message>
    <message>
        <source>Open &amp;User Folder</source>
        <translation>Benutzerordner ö&amp;ffnen</translation>
    </message>
    <message>
        <source>Show your user folder in the file manager</source>
        <translation>Ihren Benutzerordner in der Dateiverwaltung zeigen</translation>
    </message>
    <message>
        <source>Open User Folder</source>
        <translation>Benutzerordner öffnen</translation>
    </message>
    <message>
        <source>F&amp;orum</source>
        <translation>F&amp;orum</translation>
    </message>
    <message>
        <source>Open the players&apos; forum in your web browser</source>
        <translation>Das Forum der Spieler im Webbrowser öffnen</translation>
    </message>
    <message>
        <source>Forum</source>
        <translation>Forum</translation>
    </message>
    <message>
        <source>&amp;Play</source>
        <translation>S&amp;pielen</translation>
    </message>
    <message>
        <source>Start the game with these settings (Return)</source>
        <translation>Das Spiel mit diesen Einstellungen starten (Eingabetaste)</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Spielen</translation>
    </message>
    <message>
        <source>&amp;Keep my game files in my user folder</source>
        <translation>Spieldateien im &amp;Benutzerordner ablegen</translation>
    </message>
    <message>
        <source>The command Play runs now; paste it into a terminal to start the same game</source>
        <translation>Der Befehl, den „Spielen“ jetzt ausführt; in ein Terminal eingefügt startet er dasselbe Spiel</translation>
    </message>
    <message>
        <source>Command Play runs</source>
        <translation>Befehl von „Spielen“</translation>
    </message>
    <message>
        <source>Copy the command to the clipboard (Ctrl+Shift+C)</source>
        <translation>Den Befehl in die Zwischenablage kopieren (Strg+Umschalt+C)</translation>
    </message>
    <message>
        <source>Copy the command</source>
        <translation>Befehl kopieren</translation>
    </message>
    <message>
        <source>Join a server by its address, or one you joined before</source>
        <translation>Einem Server über seine Adresse beitreten oder einem, dem Sie schon beigetreten sind</translation>
    </message>
    <message>
        <source>Join a server</source>
        <translation type="vanished">Einem Server beitreten</translation>
    </message>
    <message>
        <source>After Pla&amp;y:</source>
        <translation>Nach &amp;dem Spielen:</translation>
    </message>
    <message>
        <source>What the launcher does once the game has started</source>
        <translation>Was der Starter tut, sobald das Spiel gestartet ist</translation>
    </message>
    <message>
        <source>After Play</source>
        <translation>Nach dem Spielen</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Stay open</source>
        <translation>Offen bleiben</translation>
    </message>
    <message>
        <source>Hide until the game ends</source>
        <translation>Ausblenden, bis das Spiel endet</translation>
    </message>
    <message>
        <source>S&amp;how in the tray</source>
        <translation>Im Infobereich &amp;zeigen</translation>
    </message>
    <message>
        <source>An icon in the tray to show the window, play, and start or stop the server; closing the window while a server runs keeps it running there</source>
        <translation>Ein Symbol im Infobereich, um das Fenster zu zeigen, zu spielen und den Server zu starten oder zu stoppen; wird das Fenster geschlossen, während ein Server läuft, läuft er dort weiter</translation>
    </message>
    <message>
        <source>Show in the tray</source>
        <translation>Im Infobereich zeigen</translation>
    </message>
    <message>
        <source>Open Game Log</source>
        <translation type="vanished">Spielprotokoll öffnen</translation>
    </message>
    <message>
        <source>Open the log of the last game started, or the folder of the game&apos;s logs</source>
        <translation>Das Protokoll des zuletzt gestarteten Spiels öffnen, oder den Ordner der Spielprotokolle</translation>
    </message>
    <message>
        <source>Profi&amp;le:</source>
        <translation>Profi&amp;l:</translation>
    </message>
    <message>
        <source>Your saved set-ups; choosing one sets everything on this page</source>
        <translation>Ihre gespeicherten Einstellungen; die Wahl eines Profils stellt alles auf dieser Seite ein</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Profil</translation>
    </message>
    <message>
        <source>Sa&amp;ve</source>
        <translation>Spei&amp;chern</translation>
    </message>
    <message>
        <source>Keep the changes in the chosen profile</source>
        <translation>Die Änderungen im gewählten Profil behalten</translation>
    </message>
    <message>
        <source>Save the profile</source>
        <translation>Speichern des Profils</translation>
    </message>
    <message>
        <source>Mana&amp;ge</source>
        <translation>Verwalt&amp;en</translation>
    </message>
    <message>
        <source>Save as a new profile, rename or delete this one, or add it to the applications menu</source>
        <translation>Als neues Profil speichern, dieses umbenennen oder löschen oder zum Anwendungsmenü hinzufügen</translation>
    </message>
    <message>
        <source>Manage profiles</source>
        <translation>Verwalten der Profile</translation>
    </message>
    <message>
        <source>Run &amp;through:</source>
        <translation>Starten &amp;mit:</translation>
    </message>
    <message>
        <source>A command the game is started through, as gamemoderun, mangohud or prime-run; quoted as in a shell, but run without one</source>
        <translation>Ein Befehl, über den das Spiel gestartet wird, etwa gamemoderun, mangohud oder prime-run; in Anführungszeichen wie in einer Shell, aber ohne eine ausgeführt</translation>
    </message>
    <message>
        <source>Run through</source>
        <translation>Starten mit</translation>
    </message>
    <message>
        <source>Nothing</source>
        <translation>Nichts</translation>
    </message>
    <message>
        <source>&amp;Environment:</source>
        <translation>&amp;Umgebung:</translation>
    </message>
    <message>
        <source>Variables for the game, one NAME=value a line, as DRI_PRIME=1</source>
        <translation>Variablen für das Spiel, eine NAME=Wert je Zeile, etwa DRI_PRIME=1</translation>
    </message>
    <message>
        <source>Environment</source>
        <translation>Umgebung</translation>
    </message>
    <message>
        <source>NAME=value, one a line</source>
        <translation>NAME=Wert, eine je Zeile</translation>
    </message>
    <message>
        <source>Sho&amp;w Game Log</source>
        <translation>Spielp&amp;rotokoll zeigen</translation>
    </message>
    <message>
        <source>Show Game Log</source>
        <translation>Spielprotokoll zeigen</translation>
    </message>
</context>
<context>
    <name>MapsPage</name>
    <message>
        <source>Maps</source>
        <translation>Karten</translation>
    </message>
    <message>
        <source>Maps and demo recordings from the game folder and your user folder. Double-click one to play it.</source>
        <translation>Karten und Demoaufnahmen aus dem Spielordner und Ihrem Benutzerordner. Doppelklicken Sie auf einen Eintrag, um ihn abzuspielen.</translation>
    </message>
    <message>
        <source>Maps and demos; the marks show which have a picture, a description and settings of their own</source>
        <translation>Karten und Demos; die Markierungen zeigen, welche ein Bild, eine Beschreibung und eigene Einstellungen haben</translation>
    </message>
    <message>
        <source>Maps and demos</source>
        <translation>Karten und Demos</translation>
    </message>
    <message>
        <source>Preview,Name,Description,Picture,Text,Settings</source>
        <translation>Vorschau,Name,Beschreibung,Bild,Text,Einstellungen</translation>
    </message>
    <message>
        <source>Looking for maps and demos</source>
        <translation>Karten und Demos werden gesucht</translation>
    </message>
    <message>
        <source>&amp;Play</source>
        <translation>&amp;Spielen</translation>
    </message>
    <message>
        <source>Play the chosen map, or watch the chosen demo</source>
        <translation>Die gewählte Karte spielen oder die gewählte Demo ansehen</translation>
    </message>
    <message>
        <source>Play the chosen map or demo</source>
        <translation>Gewählte Karte oder Demo abspielen</translation>
    </message>
    <message>
        <source>&amp;Find:</source>
        <translation>Su&amp;chen:</translation>
    </message>
    <message>
        <source>Name or words of the description</source>
        <translation>Name oder Wörter der Beschreibung</translation>
    </message>
    <message>
        <source>Shows the maps and demos whose name or description holds every word typed (Ctrl+F; Escape clears)</source>
        <translation>Zeigt die Karten und Demos, deren Name oder Beschreibung jedes eingegebene Wort enthält (Strg+F; Esc leert)</translation>
    </message>
    <message>
        <source>Find maps and demos</source>
        <translation>Karten und Demos suchen</translation>
    </message>
    <message>
        <source>Maps and demos shown, of all that were found</source>
        <translation>Gezeigte Karten und Demos von allen gefundenen</translation>
    </message>
    <message>
        <source>Maps and demos shown</source>
        <translation type="vanished">Gezeigte Karten und Demos</translation>
    </message>
    <message>
        <source>&amp;Rescan</source>
        <translation>&amp;Neu suchen</translation>
    </message>
    <message>
        <source>Look for maps and demos again (F5)</source>
        <translation>Erneut nach Karten und Demos suchen (F5)</translation>
    </message>
    <message>
        <source>Look for maps and demos again</source>
        <translation type="vanished">Erneut nach Karten und Demos suchen</translation>
    </message>
</context>
<context>
    <name>ProfileNameDialog</name>
    <message>
        <source>Profile name</source>
        <translation>Profilname</translation>
    </message>
    <message>
        <source>Profile &amp;name:</source>
        <translation>Profil&amp;name:</translation>
    </message>
    <message>
        <source>Type a name for the profile.</source>
        <translation>Geben Sie einen Namen für das Profil ein.</translation>
    </message>
    <message>
        <source>A profile name has at most %1 characters.</source>
        <translation>Ein Profilname hat höchstens %1 Zeichen.</translation>
    </message>
    <message>
        <source>A profile name is one line, without tabs or other control characters.</source>
        <translation>Ein Profilname ist eine Zeile, ohne Tabulatoren oder andere Steuerzeichen.</translation>
    </message>
    <message>
        <source>“%1” is the profile that is always there; choose another name.</source>
        <translation>„%1“ ist das Profil, das es immer gibt; wählen Sie einen anderen Namen.</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>There is a profile of that name already.</source>
        <translation>Es gibt schon ein Profil mit diesem Namen.</translation>
    </message>
</context>
<context>
    <name>ProfilesPanel</name>
    <message>
        <source>Save &amp;As…</source>
        <translation>Speichern &amp;unter…</translation>
    </message>
    <message>
        <source>&amp;Rename…</source>
        <translation>Umbe&amp;nennen…</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>&amp;Löschen</translation>
    </message>
    <message>
        <source>Add to Applications &amp;Menu</source>
        <translation>Zum &amp;Anwendungsmenü hinzufügen</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>%1 (changed)</source>
        <translation>%1 (geändert)</translation>
    </message>
    <message>
        <source>This screen does not offer %1; %2 is used instead.</source>
        <translation>Dieser Bildschirm bietet %1 nicht an; stattdessen wird %2 verwendet.</translation>
    </message>
    <message>
        <source>There are %1 profiles, as many as can be kept: delete one first.</source>
        <translation>Es gibt %1 Profile, so viele, wie behalten werden können: Löschen Sie zuerst eines.</translation>
    </message>
    <message>
        <source>Save Profile As</source>
        <translation>Profil speichern unter</translation>
    </message>
    <message>
        <source>Rename Profile</source>
        <translation>Profil umbenennen</translation>
    </message>
    <message>
        <source>Could not add “%1” to the applications menu</source>
        <translation>„%1“ konnte nicht zum Anwendungsmenü hinzugefügt werden</translation>
    </message>
    <message>
        <source>Its entry could not be written in %1: %2.</source>
        <translation>Sein Eintrag konnte nicht in %1 geschrieben werden: %2.</translation>
    </message>
    <message>
        <source>“%1” is still in the applications menu</source>
        <translation>„%1“ ist noch im Anwendungsmenü</translation>
    </message>
    <message>
        <source>Its entry in %1 could not be removed: %2. Until it is, it starts a profile that is no longer there.</source>
        <translation>Sein Eintrag in %1 konnte nicht entfernt werden: %2. Bis er entfernt ist, startet er ein Profil, das es nicht mehr gibt.</translation>
    </message>
    <message>
        <source>Delete the profile “%1”?</source>
        <translation>Das Profil „%1“ löschen?</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Its settings are lost, and Default is chosen again.</source>
        <translation>Seine Einstellungen gehen verloren, und „Standard“ wird wieder gewählt.</translation>
    </message>
    <message>
        <source>“%1” is in the applications menu: it starts the game with this profile.</source>
        <translation>„%1“ steht im Anwendungsmenü: Es startet das Spiel mit diesem Profil.</translation>
    </message>
</context>
<context>
    <name>ParagraphView</name>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Kopieren</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Alles auswählen</translation>
    </message>
</context>
<context>
    <name>PrivateFolder</name>
    <message>
        <source>%1 is a link</source>
        <translation>%1 ist eine Verknüpfung</translation>
    </message>
    <message>
        <source>%1 belongs to another user</source>
        <translation>%1 gehört einem anderen Benutzer</translation>
    </message>
    <message>
        <source>others may write in %1</source>
        <translation>andere dürfen in %1 schreiben</translation>
    </message>
</context>
<context>
    <name>ServerConsole</name>
    <message>
        <source>Open Lo&amp;g</source>
        <translation>&amp;Protokoll öffnen</translation>
    </message>
</context>
<context>
    <name>ServerPage</name>
    <message>
        <source>Server</source>
        <translation>Server</translation>
    </message>
    <message>
        <source>Dedicated server</source>
        <translation>Dedizierter Server</translation>
    </message>
    <message>
        <source>&amp;Description:</source>
        <translation>&amp;Beschreibung:</translation>
    </message>
    <message>
        <source>The name players see in the list of servers</source>
        <translation>Der Name, den Spieler in der Serverliste sehen</translation>
    </message>
    <message>
        <source>Server description</source>
        <translation type="vanished">Serverbeschreibung</translation>
    </message>
    <message>
        <source>Pass&amp;word:</source>
        <translation>Pass&amp;wort:</translation>
    </message>
    <message>
        <source>None: anyone may join</source>
        <translation>Keins: Jeder darf beitreten</translation>
    </message>
    <message>
        <source>Players need this password to join</source>
        <translation>Spieler brauchen dieses Passwort zum Beitreten</translation>
    </message>
    <message>
        <source>Server password</source>
        <translation type="vanished">Serverpasswort</translation>
    </message>
    <message>
        <source>&amp;Maximum players:</source>
        <translation>&amp;Höchstzahl Spieler:</translation>
    </message>
    <message>
        <source>Server&apos;s choice</source>
        <translation>Wahl des Servers</translation>
    </message>
    <message>
        <source>How many players may join at once</source>
        <translation>Wie viele Spieler gleichzeitig beitreten dürfen</translation>
    </message>
    <message>
        <source>Maximum players</source>
        <translation>Höchstzahl Spieler</translation>
    </message>
    <message>
        <source>&amp;Options:</source>
        <translation>&amp;Optionen:</translation>
    </message>
    <message>
        <source>More options for the server, separated by spaces, handed over as typed</source>
        <translation>Weitere Optionen für den Server, durch Leerzeichen getrennt, so übergeben wie eingegeben</translation>
    </message>
    <message>
        <source>Server options</source>
        <translation type="vanished">Serveroptionen</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Keine</translation>
    </message>
    <message>
        <source>Server console</source>
        <translation>Serverkonsole</translation>
    </message>
    <message>
        <source>C&amp;lear</source>
        <translation>&amp;Leeren</translation>
    </message>
    <message>
        <source>Clear the console</source>
        <translation>Konsole leeren</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Starten</translation>
    </message>
    <message>
        <source>Start or stop a dedicated server on this computer</source>
        <translation>Einen dedizierten Server auf diesem Rechner starten oder anhalten</translation>
    </message>
    <message>
        <source>The command Start runs now; the password is left for you to set as a variable</source>
        <translation>Der Befehl, den „Starten“ jetzt ausführt; das Passwort setzen Sie selbst als Variable</translation>
    </message>
    <message>
        <source>Command Start runs</source>
        <translation>Befehl von „Starten“</translation>
    </message>
    <message>
        <source>Copy the server&apos;s command to the clipboard (Ctrl+Shift+C)</source>
        <translation>Den Befehl des Servers in die Zwischenablage kopieren (Strg+Umschalt+C)</translation>
    </message>
    <message>
        <source>Copy the server&apos;s command</source>
        <translation>Befehl des Servers kopieren</translation>
    </message>
    <message>
        <source>Find in the console</source>
        <translation>In der Konsole suchen</translation>
    </message>
    <message>
        <source>Command to the server; Return sends it</source>
        <translation>Befehl an den Server; die Eingabetaste sendet ihn</translation>
    </message>
    <message>
        <source>Type a command for the running server and press Return; Up and Down go through earlier commands</source>
        <translation>Einen Befehl für den laufenden Server eingeben und die Eingabetaste drücken; mit Auf und Ab durch frühere Befehle blättern</translation>
    </message>
    <message>
        <source>Command to the server</source>
        <translation>Befehl an den Server</translation>
    </message>
    <message>
        <source>Open Lo&amp;g</source>
        <translation>&amp;Protokoll öffnen</translation>
    </message>
    <message>
        <source>Open the whole output of the latest server run</source>
        <translation>Die ganze Ausgabe des letzten Serverlaufs öffnen</translation>
    </message>
    <message>
        <source>Open the server log</source>
        <translation type="vanished">Serverprotokoll öffnen</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Beschreibung</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Passwort</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Optionen</translation>
    </message>
</context>
<context>
    <name>TraySetting</name>
    <message>
        <source>Show in the tray is not available: this desktop shows no tray.</source>
        <translation>„Im Infobereich zeigen“ ist nicht verfügbar: Dieser Desktop zeigt keinen Infobereich.</translation>
    </message>
    <message>
        <source>This desktop shows no tray: no tray host (StatusNotifierWatcher) answers on the session bus</source>
        <translation>Dieser Desktop zeigt keinen Infobereich: Kein Infobereich-Dienst (StatusNotifierWatcher) antwortet auf dem Sitzungsbus</translation>
    </message>
</context>
</TS>
