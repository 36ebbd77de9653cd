<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>Accessibility</name>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
</context>
<context>
    <name>Analysis</name>
    <message>
        <source>in the best solution</source>
        <translation>in der besten Lösung</translation>
    </message>
    <message>
        <source>You pressed 1 cell</source>
        <translation>Du hast 1 Zelle gedrückt</translation>
    </message>
    <message numerus="yes">
        <source>You pressed %n cells</source>
        <translation>
            <numerusform>Du hast %n Zelle gedrückt</numerusform>
            <numerusform>Du hast %n Zellen gedrückt</numerusform>
        </translation>
    </message>
    <message>
        <source>%1, the fewest that solve it.</source>
        <translation>%1, so wenige wie nötig.</translation>
    </message>
    <message>
        <source>%1; %2 would have done.</source>
        <translation>%1; %2 hätten gereicht.</translation>
    </message>
    <message>
        <source>The puzzle you sent can be solved in 1 press.</source>
        <translation>Das Rätsel, das du gesendet hast, ist in 1 Zug lösbar.</translation>
    </message>
    <message numerus="yes">
        <source>The puzzle you sent can be solved in %n presses.</source>
        <translation>
            <numerusform>Das Rätsel, das du gesendet hast, ist in %n Zug lösbar.</numerusform>
            <numerusform>Das Rätsel, das du gesendet hast, ist in %n Zügen lösbar.</numerusform>
        </translation>
    </message>
    <message>
        <source>Show the Best Solution marks the fewest presses on the bottom board.</source>
        <translation>Beste Lösung zeigen markiert die wenigsten Züge auf dem unteren Spielfeld.</translation>
    </message>
    <message>
        <source>The best solution is marked: 1 cell</source>
        <translation>Die beste Lösung ist markiert: 1 Zelle</translation>
    </message>
    <message numerus="yes">
        <source>The best solution is marked: %n cells</source>
        <translation>
            <numerusform>Die beste Lösung ist markiert: %n Zelle</numerusform>
            <numerusform>Die beste Lösung ist markiert: %n Zellen</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>Boards</name>
    <message>
        <source>lit</source>
        <translation>an</translation>
    </message>
    <message>
        <source>dark</source>
        <translation>aus</translation>
    </message>
    <message>
        <source>hidden</source>
        <translation>verdeckt</translation>
    </message>
    <message>
        <source>Your pattern</source>
        <translation>Dein Muster</translation>
    </message>
    <message>
        <source>Puzzle to solve</source>
        <translation>Zu lösendes Rätsel</translation>
    </message>
    <message>
        <source>row %1, column %2</source>
        <translation>Zeile %1, Spalte %2</translation>
    </message>
    <message>
        <source>column %1</source>
        <translation>Spalte %1</translation>
    </message>
    <message>
        <source>row %1</source>
        <translation>Zeile %1</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <translation>%1, %2</translation>
    </message>
</context>
<context>
    <name>Boxes</name>
    <message>
        <source>You must indicate host to connect to</source>
        <translation>Gib den Rechner an, mit dem du dich verbinden willst</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>A puzzle duel for two players over one TCP connection.
Qt&apos;s standard options (-platform, -display, -style, -reverse and the others) work as well.</source>
        <translation>Ein Rätselduell für zwei Spieler über eine TCP-Verbindung.
Qts Standardoptionen (-platform, -display, -style, -reverse und die übrigen) wirken ebenfalls.</translation>
    </message>
    <message>
        <source>Listen on port N, and connect to N when the host names no port.</source>
        <translation>Auf Port N lauschen und mit N verbinden, wenn der Rechner keinen Port nennt.</translation>
    </message>
    <message>
        <source>Keep the history in FILE instead of lumaduel.dat in the current directory.</source>
        <translation>Den Verlauf in FILE statt in lumaduel.dat im aktuellen Verzeichnis führen.</translation>
    </message>
    <message>
        <source>Keep the history in lumaduel.dat in $XDG_STATE_HOME/lumaduel (by default ~/.local/state/lumaduel), made when missing; the desktop menu starts LumaDuel so.</source>
        <translation>Den Verlauf in lumaduel.dat in $XDG_STATE_HOME/lumaduel führen (sonst ~/.local/state/lumaduel), das bei Bedarf angelegt wird; so startet das Desktop-Menü LumaDuel.</translation>
    </message>
    <message>
        <source>Do not announce this copy on the local network, nor list the copies found there.</source>
        <translation>Diese Kopie nicht im lokalen Netz ankündigen und die dort gefundenen Kopien nicht auflisten.</translation>
    </message>
    <message>
        <source>Play alone against a practice partner started on loopback; LEVEL (%1, by default %2) is how many presses its puzzles need.</source>
        <translation>Allein gegen einen Übungspartner auf der Loopback-Schnittstelle spielen; LEVEL (%1, sonst %2) bestimmt, wie viele Züge seine Rätsel brauchen.</translation>
    </message>
    <message>
        <source>lumaduel: --port takes a number from 1 to 65535, not &apos;%1&apos;
</source>
        <translation>lumaduel: --port nimmt eine Zahl von 1 bis 65535, nicht &apos;%1&apos;
</translation>
    </message>
    <message>
        <source>%1: %2
Try &apos;%1 --help&apos; for more information.
</source>
        <translation>%1: %2
&apos;%1 --help&apos; zeigt mehr.
</translation>
    </message>
    <message>
        <source>Unexpected argument &apos;%1&apos;.</source>
        <translation>Unerwartetes Argument &apos;%1&apos;.</translation>
    </message>
    <message>
        <source>Displays help on commandline options.</source>
        <translation>Zeigt Hilfe zu den Kommandozeilenoptionen an.</translation>
    </message>
    <message>
        <source>Ask the router, through UPnP IGD or NAT-PMP, to let players on the internet reach this copy&apos;s port, for this run, as the status bar&apos;s menu item &quot;Let Players on the Internet Connect&quot; does.</source>
        <translation>Den Router über UPnP IGD oder NAT-PMP bitten, Spieler aus dem Internet den Port dieser Kopie erreichen zu lassen, für diesen Lauf, wie es der Menüpunkt „Spieler aus dem Internet zulassen“ der Statuszeile tut.</translation>
    </message>
    <message>
        <source>Connect to HOST at once, on PORT or else the listening port, as Connect does. An invitation&apos;s lumaduel://HOST:PORT link does the same; when this user&apos;s LumaDuel runs already, the link goes to that copy instead.</source>
        <translation>Sofort mit HOST verbinden, auf PORT oder sonst dem eigenen Port, wie Verbinden es tut. Der Link lumaduel://HOST:PORT einer Einladung tut dasselbe; läuft LumaDuel bei diesem Benutzer schon, geht der Link stattdessen an diese Kopie.</translation>
    </message>
    <message>
        <source>LumaDuel runs already: it connects to %1.
</source>
        <translation>LumaDuel läuft schon: Es verbindet sich mit %1.
</translation>
    </message>
    <message>
        <source>LumaDuel runs already, with a game or a request under way: it does not connect to %1 now.
</source>
        <translation>LumaDuel läuft schon, mit einem Spiel oder einer Anfrage im Gang: Es verbindet sich jetzt nicht mit %1.
</translation>
    </message>
    <message>
        <source>lumaduel: &apos;%1&apos; is no invitation link: %2
</source>
        <translation>lumaduel: &apos;%1&apos; ist kein Einladungslink: %2
</translation>
    </message>
</context>
<context>
    <name>Display</name>
    <message>
        <source>%1: cannot open a display: Qt&apos;s platform plugin &quot;%2&quot; is not installed (Debian&apos;s qt6-wayland)
</source>
        <translation>%1: kann keine Anzeige öffnen: Qts Plattform-Plugin &quot;%2&quot; ist nicht installiert (Debians qt6-wayland)
</translation>
    </message>
    <message>
        <source>%1: cannot open a display: Qt&apos;s platform plugin &quot;%2&quot; is not installed
</source>
        <translation>%1: kann keine Anzeige öffnen: Qts Plattform-Plugin &quot;%2&quot; ist nicht installiert
</translation>
    </message>
    <message>
        <source>%1: cannot open a display: neither DISPLAY nor WAYLAND_DISPLAY is set; set one, or QT_QPA_PLATFORM=offscreen to run without one
</source>
        <translation>%1: kann keine Anzeige öffnen: weder DISPLAY noch WAYLAND_DISPLAY ist gesetzt; setze eine davon, oder QT_QPA_PLATFORM=offscreen, um ohne Anzeige zu laufen
</translation>
    </message>
    <message>
        <source>%1: cannot open the display that DISPLAY or WAYLAND_DISPLAY names
</source>
        <translation>%1: kann die Anzeige nicht öffnen, die DISPLAY oder WAYLAND_DISPLAY nennt
</translation>
    </message>
</context>
<context>
    <name>Errors</name>
    <message>
        <source>List index out of bounds</source>
        <translation>Listenindex außerhalb des gültigen Bereichs</translation>
    </message>
    <message>
        <source>%1; port %2 is taken, maybe by another copy of LumaDuel: close that copy, or start this one with --port N</source>
        <translation>%1; Port %2 ist belegt, vielleicht von einer anderen Kopie von LumaDuel: schließe diese Kopie, oder starte diese hier mit --port N</translation>
    </message>
    <message>
        <source>%1; ports below 1024 need a privilege, and LumaDuel listens on port %2: the LumaDuel package grants it when it is installed; for a build, grant it once with sudo setcap cap_net_bind_service=+ep %3; or start LumaDuel with --port N</source>
        <translation>%1; Ports unter 1024 brauchen ein Recht, und LumaDuel lauscht auf Port %2: das LumaDuel-Paket erteilt es bei der Installation; für einen eigenen Build erteile es einmal mit sudo setcap cap_net_bind_service=+ep %3; oder starte LumaDuel mit --port N</translation>
    </message>
    <message>
        <source>%1; games and hosts are not kept while %2 cannot be written: start LumaDuel with --history FILE to keep them in another file</source>
        <translation>%1; Spiele und Rechner werden nicht gespeichert, solange %2 nicht geschrieben werden kann: starte LumaDuel mit --history DATEI, um sie in einer anderen Datei zu führen</translation>
    </message>
    <message>
        <source>Cannot create directory %1</source>
        <translation>Verzeichnis %1 kann nicht angelegt werden</translation>
    </message>
    <message>
        <source>the practice partner did not start</source>
        <translation>der Übungspartner ist nicht gestartet</translation>
    </message>
    <message>
        <source>the practice partner did not start: %1</source>
        <translation>der Übungspartner ist nicht gestartet: %1</translation>
    </message>
    <message>
        <source>cannot start %1: %2</source>
        <translation>%1 kann nicht gestartet werden: %2</translation>
    </message>
    <message>
        <source>Cannot open file %1</source>
        <translation>Datei %1 kann nicht geöffnet werden</translation>
    </message>
    <message>
        <source>Cannot open file %1: not a regular file</source>
        <translation>Datei %1 kann nicht geöffnet werden: keine gewöhnliche Datei</translation>
    </message>
    <message>
        <source>Cannot open file %1: larger than %2 bytes</source>
        <translation>Datei %1 kann nicht geöffnet werden: größer als %2 Bytes</translation>
    </message>
    <message>
        <source>Cannot create file %1</source>
        <translation>Datei %1 kann nicht angelegt werden</translation>
    </message>
    <message>
        <source>Stream write error</source>
        <translation>Fehler beim Schreiben</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a valid integer value</source>
        <translation>&apos;%1&apos; ist keine gültige ganze Zahl</translation>
    </message>
</context>
<context>
    <name>Help</name>
    <message>
        <source>LumaDuel %1
A puzzle duel for two players over one TCP connection.

Copyright (c) 2026 The LumaDuel developers. MIT License: free to use, copy, modify and share, with no warranty.

To report a problem, write to the maintainers of your LumaDuel package, or open an issue in the project&apos;s issue tracker.</source>
        <translation>LumaDuel %1
Ein Rätselduell für zwei Spieler über eine TCP-Verbindung.

Copyright (c) 2026 Die LumaDuel-Entwickler. MIT-Lizenz: frei zu benutzen, zu kopieren, zu ändern und weiterzugeben, ohne jede Gewähr.

Um ein Problem zu melden, schreib den Betreuern deines LumaDuel-Pakets oder eröffne einen Eintrag im Fehlerverzeichnis des Projekts.</translation>
    </message>
    <message>
        <source>How to play LumaDuel

Two players each draw a puzzle for the other; the faster solver wins.

1. Connect: type the other player&apos;s host name or address (host:port for another port) into Host: and press Connect. The other copy shows &quot;Connection Requested&quot; and its player presses Accept.
2. Draw: click cells of the top board to light them. After every click the ovals show whether your pattern can be solved (green) or not (red); only a solvable pattern can be sent. Press Send.
3. Solve: once the opponent&apos;s pattern has come, press Start Solving. It shows on the bottom board and the clock starts. A click flips a cell and its neighbours above, below, left and right; the puzzle is solved when every light is dark.
4. When both have finished, both times are shown and the game is recorded. Play Again starts another game once both players have asked for one. &gt;&gt;&gt; shows the scores.
5. Statistics (Ctrl+I, the status bar&apos;s menu, or a double click on the scores) shows your wins, times and streaks and the opponent&apos;s, and a chart of both times over the games.
6. After a game, Game Analysis in the status bar&apos;s menu compares your presses with the fewest that solve the puzzle, and Show the Best Solution marks those on the bottom board.
7. Over the internet: Let Players on the Internet Connect in the status bar&apos;s menu asks the router to open the game&apos;s port, and Copy Invitation puts a link for the other player on the clipboard.

Keyboard: Tab goes through the buttons, the host box, the two boards and &gt;&gt;&gt;. On a board the arrow keys move the cursor (Home and End go to the ends of the row) and Space or Return presses the cell. Return in the host box presses Connect. Alt+C Connect, Alt+S Send, Alt+A Accept, Alt+T Start Solving, Alt+P Play Again; F1 this help; Shift+F10 or the Menu key opens the status bar&apos;s menu (a right click on the status bar does too); Ctrl+Q closes the window.</source>
        <translation>So spielst du LumaDuel

Zwei Spieler zeichnen einander je ein Rätsel; wer schneller löst, gewinnt.

1. Verbinden: Gib den Rechnernamen oder die Adresse des anderen Spielers (Rechner:Port für einen anderen Port) unter Ziel: ein und drücke Verbinden. Die andere Kopie zeigt „Verbindungsanfrage“, und ihr Spieler drückt Annehmen.
2. Zeichnen: Klicke Zellen des oberen Spielfelds an, um sie einzuschalten. Nach jedem Klick zeigen die Ovale, ob dein Muster lösbar ist (grün) oder nicht (rot); nur ein lösbares Muster kann gesendet werden. Drücke Senden.
3. Lösen: Sobald das Muster deines Gegners angekommen ist, drücke Lösen starten. Es erscheint auf dem unteren Spielfeld, und die Uhr läuft. Ein Klick schaltet eine Zelle und ihre Nachbarn oben, unten, links und rechts um; das Rätsel ist gelöst, wenn alle Lichter aus sind.
4. Wenn beide fertig sind, werden beide Zeiten gezeigt und das Spiel wird festgehalten. Revanche startet ein weiteres Spiel, sobald beide Spieler darum gebeten haben. &gt;&gt;&gt; zeigt die Ergebnisse.
5. Statistik (Strg+I, das Menü der Statuszeile oder ein Doppelklick auf die Ergebnisse) zeigt deine Siege, Zeiten und Serien und die deines Gegners, und ein Diagramm beider Zeiten über die Spiele.
6. Nach einem Spiel vergleicht Spielanalyse im Menü der Statuszeile deine Züge mit den wenigsten, die das Rätsel lösen, und Beste Lösung zeigen markiert diese auf dem unteren Spielfeld.
7. Über das Internet: Spieler aus dem Internet zulassen im Menü der Statuszeile bittet den Router, den Port des Spiels zu öffnen, und Einladung kopieren legt einen Link für den anderen Spieler in die Zwischenablage.

Tastatur: Tab geht durch die Knöpfe, das Rechnerfeld, die beiden Spielfelder und &gt;&gt;&gt;. Auf einem Spielfeld bewegen die Pfeiltasten den Cursor (Pos1 und Ende springen an die Enden der Zeile), und Leertaste oder Eingabe drückt die Zelle. Eingabe im Rechnerfeld drückt Verbinden. Alt+C Verbinden, Alt+S Senden, Alt+A Annehmen, Alt+T Lösen starten, Alt+P Revanche; F1 diese Hilfe; Umschalt+F10 oder die Menütaste öffnet das Menü der Statuszeile (ein Rechtsklick auf die Statuszeile ebenso); Strg+Q schließt das Fenster.</translation>
    </message>
</context>
<context>
    <name>Invitation</name>
    <message>
        <source>it does not start with lumaduel://</source>
        <translation>er beginnt nicht mit lumaduel://</translation>
    </message>
    <message>
        <source>it holds a blank or a character that no link has</source>
        <translation>er enthält ein Leerzeichen oder ein Zeichen, das kein Link hat</translation>
    </message>
    <message>
        <source>it names more than a host and a port</source>
        <translation>er nennt mehr als einen Rechner und einen Port</translation>
    </message>
    <message>
        <source>it names no host</source>
        <translation>er nennt keinen Rechner</translation>
    </message>
    <message>
        <source>the bracket before its address is not closed</source>
        <translation>die Klammer vor seiner Adresse wird nicht geschlossen</translation>
    </message>
    <message>
        <source>what its brackets hold is not an IPv6 address</source>
        <translation>was in seinen Klammern steht, ist keine IPv6-Adresse</translation>
    </message>
    <message>
        <source>what follows its address is not a colon and a port</source>
        <translation>auf seine Adresse folgen nicht ein Doppelpunkt und ein Port</translation>
    </message>
    <message>
        <source>an IPv6 address in it goes in brackets, as in lumaduel://[2001:db8::7]:19</source>
        <translation>eine IPv6-Adresse darin gehört in Klammern, wie in lumaduel://[2001:db8::7]:19</translation>
    </message>
    <message>
        <source>its host is neither a host name nor an address</source>
        <translation>sein Rechner ist weder ein Rechnername noch eine Adresse</translation>
    </message>
    <message>
        <source>its port is not a number from 1 to 65535</source>
        <translation>sein Port ist keine Zahl von 1 bis 65535</translation>
    </message>
    <message>
        <source>Play LumaDuel with me: open %1 or type %2 into LumaDuel&apos;s Host: box and press Connect</source>
        <translation>Spiel LumaDuel mit mir: Öffne %1 oder gib %2 in LumaDuel unter Ziel: ein und drücke Verbinden</translation>
    </message>
</context>
<context>
    <name>List</name>
    <message>
        <source>%1 or %2</source>
        <translation>%1 oder %2</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <translation>%1, %2</translation>
    </message>
</context>
<context>
    <name>Menu</name>
    <message>
        <source>How to Play</source>
        <translation>Spielanleitung</translation>
    </message>
    <message>
        <source>About LumaDuel</source>
        <translation>Über LumaDuel</translation>
    </message>
    <message>
        <source>Game Analysis</source>
        <translation>Spielanalyse</translation>
    </message>
    <message>
        <source>Show the Best Solution</source>
        <translation>Beste Lösung zeigen</translation>
    </message>
    <message>
        <source>Statistics</source>
        <translation>Statistik</translation>
    </message>
    <message>
        <source>Let Players on the Internet Connect</source>
        <translation>Spieler aus dem Internet zulassen</translation>
    </message>
    <message>
        <source>Copy Invitation</source>
        <translation>Einladung kopieren</translation>
    </message>
</context>
<context>
    <name>Network</name>
    <message>
        <source>%1 (found on the network)</source>
        <translation>%1 (im Netz gefunden)</translation>
    </message>
    <message>
        <source>This machine has no network address; LumaDuel listens on port %1</source>
        <translation>Dieser Rechner hat keine Netzadresse; LumaDuel lauscht auf Port %1</translation>
    </message>
    <message>
        <source>Others connect to this machine at %1</source>
        <translation>Andere verbinden sich mit diesem Rechner über %1</translation>
    </message>
    <message>
        <source>%1; their host lists show this copy as %2</source>
        <translation>%1; ihre Rechnerlisten zeigen diese Kopie als %2</translation>
    </message>
</context>
<context>
    <name>Opponent</name>
    <message>
        <source>Create a Pattern</source>
        <translation>Zeichne ein Muster</translation>
    </message>
    <message>
        <source>Waiting for Opponent</source>
        <translation>Warte auf den Gegner</translation>
    </message>
    <message>
        <source>New Game Started</source>
        <translation>Neues Spiel gestartet</translation>
    </message>
    <message>
        <source>Game Over</source>
        <translation>Spiel vorbei</translation>
    </message>
    <message>
        <source>Wanna Play Again?</source>
        <translation>Noch eine Runde?</translation>
    </message>
    <message>
        <source>Opponent Ready!</source>
        <translation>Gegner bereit!</translation>
    </message>
</context>
<context>
    <name>Router</name>
    <message>
        <source>Asking the router to open port %1...</source>
        <translation>Bitte den Router, Port %1 zu öffnen...</translation>
    </message>
    <message>
        <source>Port %1 is open on the router</source>
        <translation>Port %1 ist am Router offen</translation>
    </message>
    <message>
        <source>Players on the internet connect to %1</source>
        <translation>Spieler aus dem Internet verbinden sich mit %1</translation>
    </message>
    <message>
        <source>No router answered; forward port %1 by hand</source>
        <translation>Kein Router hat geantwortet; leite Port %1 von Hand weiter</translation>
    </message>
    <message>
        <source>The router refused port %1; forward it by hand</source>
        <translation>Der Router hat Port %1 abgelehnt; leite ihn von Hand weiter</translation>
    </message>
    <message>
        <source>Port %1 on the router is another machine&apos;s</source>
        <translation>Port %1 am Router gehört einem anderen Rechner</translation>
    </message>
    <message>
        <source>Asking the router, through UPnP and NAT-PMP, to open port %1 to players on the internet.</source>
        <translation>Der Router wird über UPnP und NAT-PMP gebeten, Port %1 für Spieler aus dem Internet zu öffnen.</translation>
    </message>
    <message>
        <source>The router (%1) opened port %2 to this copy, but did not say its internet address.</source>
        <translation>Der Router (%1) hat Port %2 für diese Kopie geöffnet, aber seine Internetadresse nicht genannt.</translation>
    </message>
    <message>
        <source>Players on the internet connect to %1: the router (%2) opened it to this copy until LumaDuel quits.</source>
        <translation>Spieler aus dem Internet verbinden sich mit %1: Der Router (%2) hat ihn für diese Kopie geöffnet, bis LumaDuel endet.</translation>
    </message>
    <message>
        <source>No router answered the request to open port %1 (UPnP, NAT-PMP). To let players on the internet connect, forward TCP port %1 to this computer by hand in the router&apos;s settings, or let them connect over IPv6.</source>
        <translation>Kein Router hat auf die Bitte geantwortet, Port %1 zu öffnen (UPnP, NAT-PMP). Damit Spieler aus dem Internet sich verbinden können, leite TCP-Port %1 in den Einstellungen des Routers von Hand an diesen Rechner weiter, oder lass sie sich über IPv6 verbinden.</translation>
    </message>
    <message>
        <source>The router refused to open port %1 (%2). Instead, forward TCP port %1 to this computer by hand in the router&apos;s settings, or let players connect over IPv6.</source>
        <translation>Der Router hat abgelehnt, Port %1 zu öffnen (%2). Leite stattdessen TCP-Port %1 in den Einstellungen des Routers von Hand an diesen Rechner weiter, oder lass Spieler sich über IPv6 verbinden.</translation>
    </message>
    <message>
        <source>The router refused to open port %1 (%2: %3). Instead, forward TCP port %1 to this computer by hand in the router&apos;s settings, or let players connect over IPv6.</source>
        <translation>Der Router hat abgelehnt, Port %1 zu öffnen (%2: %3). Leite stattdessen TCP-Port %1 in den Einstellungen des Routers von Hand an diesen Rechner weiter, oder lass Spieler sich über IPv6 verbinden.</translation>
    </message>
    <message>
        <source>The router already gives port %1 to another machine. Forward another port to this computer by hand and start LumaDuel with --port N, or let players connect over IPv6.</source>
        <translation>Der Router gibt Port %1 schon einem anderen Rechner. Leite von Hand einen anderen Port an diesen Rechner weiter und starte LumaDuel mit --port N, oder lass Spieler sich über IPv6 verbinden.</translation>
    </message>
    <message>
        <source>Port %1 is closed on the router again</source>
        <translation>Port %1 ist am Router wieder geschlossen</translation>
    </message>
    <message>
        <source>it gives only permanent mappings</source>
        <translation>er vergibt nur dauerhafte Weiterleitungen</translation>
    </message>
    <message>
        <source>not authorized</source>
        <translation>nicht erlaubt</translation>
    </message>
    <message>
        <source>the router has no working internet link</source>
        <translation>der Router hat keine funktionierende Internetverbindung</translation>
    </message>
    <message>
        <source>no free port</source>
        <translation>kein freier Port</translation>
    </message>
    <message>
        <source>request not supported</source>
        <translation>Anfrage nicht unterstützt</translation>
    </message>
</context>
<context>
    <name>Scores</name>
    <message>
        <source>faster</source>
        <translation>schneller</translation>
    </message>
    <message>
        <source>slower</source>
        <translation>langsamer</translation>
    </message>
    <message>
        <source>same time</source>
        <translation>gleiche Zeit</translation>
    </message>
    <message>
        <source>Row %1, you</source>
        <translation>Zeile %1, du</translation>
    </message>
    <message>
        <source>Row %1, opponent</source>
        <translation>Zeile %1, Gegner</translation>
    </message>
    <message>
        <source>Up</source>
        <translation>Hoch</translation>
    </message>
    <message>
        <source>Down</source>
        <translation>Runter</translation>
    </message>
</context>
<context>
    <name>Solve</name>
    <message>
        <source>Done!  Sending...</source>
        <translation>Fertig!  Sende...</translation>
    </message>
    <message>
        <source>They&apos;re Done!</source>
        <translation>Gegner fertig!</translation>
    </message>
    <message>
        <source>Done!</source>
        <translation>Fertig!</translation>
    </message>
</context>
<context>
    <name>Speech</name>
    <message>
        <source>1 light left</source>
        <translation>noch 1 Licht</translation>
    </message>
    <message numerus="yes">
        <source>%n lights left</source>
        <translation>
            <numerusform>noch %n Licht</numerusform>
            <numerusform>noch %n Lichter</numerusform>
        </translation>
    </message>
    <message>
        <source>You were faster.</source>
        <translation>Du warst schneller.</translation>
    </message>
    <message>
        <source>The opponent was faster.</source>
        <translation>Dein Gegner war schneller.</translation>
    </message>
    <message>
        <source>Same time.</source>
        <translation>Gleiche Zeit.</translation>
    </message>
    <message>
        <source>Your time %1, opponent&apos;s time %2. %3</source>
        <translation>Deine Zeit %1, Zeit des Gegners %2. %3</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <translation>%1, %2</translation>
    </message>
    <message>
        <source>Solving, %1</source>
        <translation>Lösen, %1</translation>
    </message>
    <message>
        <source>Connection Requested from %1</source>
        <translation>Verbindungsanfrage von %1</translation>
    </message>
    <message>
        <source>Game Over. %1</source>
        <translation>Spiel vorbei. %1</translation>
    </message>
    <message>
        <source>Scores: no games yet</source>
        <translation>Ergebnisse: noch keine Spiele</translation>
    </message>
    <message>
        <source>Scores: 1 game. Last game: %1</source>
        <translation>Ergebnisse: 1 Spiel. Letztes Spiel: %1</translation>
    </message>
    <message numerus="yes">
        <source>Scores: %n games. Last game: %1</source>
        <translation>
            <numerusform>Ergebnisse: %n Spiel. Letztes Spiel: %1</numerusform>
            <numerusform>Ergebnisse: %n Spiele. Letztes Spiel: %1</numerusform>
        </translation>
    </message>
    <message>
        <source>Pattern sent</source>
        <translation>Muster gesendet</translation>
    </message>
</context>
<context>
    <name>Statistics</name>
    <message>
        <source>Games</source>
        <translation>Spiele</translation>
    </message>
    <message>
        <source>Won</source>
        <translation>Gewonnen</translation>
    </message>
    <message>
        <source>Lost</source>
        <translation>Verloren</translation>
    </message>
    <message>
        <source>Tied</source>
        <translation>Unentschieden</translation>
    </message>
    <message>
        <source>Best time</source>
        <translation>Beste Zeit</translation>
    </message>
    <message>
        <source>Median time</source>
        <translation>Mittlere Zeit (Median)</translation>
    </message>
    <message>
        <source>Mean time</source>
        <translation>Durchschnittszeit</translation>
    </message>
    <message>
        <source>Current winning streak</source>
        <translation>Aktuelle Siegesserie</translation>
    </message>
    <message>
        <source>Longest winning streak</source>
        <translation>Längste Siegesserie</translation>
    </message>
    <message>
        <source>Results left out, not numbers</source>
        <translation>Ausgelassene Ergebnisse, keine Zahlen</translation>
    </message>
    <message>
        <source>none</source>
        <translation>keine</translation>
    </message>
    <message>
        <source>No games recorded yet.</source>
        <translation>Noch keine Spiele festgehalten.</translation>
    </message>
    <message>
        <source>%1 games, the oldest on the left. Dots are the times of single games, lines the median of the last %2 games. The strips below mark the faster of each game as the score panel does: aqua for the faster, white for the slower, lime for the same time. The table gives the figures.</source>
        <translation>%1 Spiele, das älteste links. Punkte sind die Zeiten einzelner Spiele, Linien der Median der letzten %2 Spiele. Die Streifen darunter markieren wie die Ergebnistafel den Schnelleren jedes Spiels: Türkis der Schnellere, Weiß der Langsamere, Hellgrün gleiche Zeit. Die Tabelle gibt die Zahlen.</translation>
    </message>
    <message>
        <source>LumaDuel Statistics</source>
        <translation>LumaDuel-Statistik</translation>
    </message>
    <message>
        <source>Statistics</source>
        <translation>Statistik</translation>
    </message>
    <message>
        <source>You</source>
        <translation>Du</translation>
    </message>
    <message>
        <source>Opponent</source>
        <translation>Gegner</translation>
    </message>
    <message>
        <source>Times over the games</source>
        <translation>Zeiten über die Spiele</translation>
    </message>
    <message>
        <source>Seconds</source>
        <translation>Sekunden</translation>
    </message>
    <message>
        <source>Games, the newest on the right</source>
        <translation>Spiele, das neueste rechts</translation>
    </message>
    <message>
        <source>No games yet</source>
        <translation>Noch keine Spiele</translation>
    </message>
    <message>
        <source>Your median</source>
        <translation>Dein Median</translation>
    </message>
    <message>
        <source>Opponent&apos;s median</source>
        <translation>Median des Gegners</translation>
    </message>
</context>
<context>
    <name>Status</name>
    <message>
        <source>Connect Failed: host name not found</source>
        <translation>Verbindung fehlgeschlagen: Rechnername nicht gefunden</translation>
    </message>
    <message>
        <source>Connect Failed: not a host name or address</source>
        <translation>Verbindung fehlgeschlagen: kein Rechnername und keine Adresse</translation>
    </message>
    <message>
        <source>Connect Failed: connection refused (no copy listening on that port)</source>
        <translation>Verbindung fehlgeschlagen: Verbindung abgelehnt (keine Kopie lauscht auf diesem Port)</translation>
    </message>
    <message>
        <source>Connect Failed: no answer</source>
        <translation>Verbindung fehlgeschlagen: keine Antwort</translation>
    </message>
    <message>
        <source>Connect Failed: network unreachable</source>
        <translation>Verbindung fehlgeschlagen: Netz nicht erreichbar</translation>
    </message>
    <message>
        <source>Connect Failed</source>
        <translation>Verbindung fehlgeschlagen</translation>
    </message>
    <message>
        <source>Attempting to connect to host...</source>
        <translation>Verbinde mit dem Rechner...</translation>
    </message>
    <message>
        <source>Connected to host</source>
        <translation>Mit dem Rechner verbunden</translation>
    </message>
    <message>
        <source>Connection Requested</source>
        <translation>Verbindungsanfrage</translation>
    </message>
    <message>
        <source>Connected</source>
        <translation>Verbunden</translation>
    </message>
    <message>
        <source>Session Closed</source>
        <translation>Sitzung beendet</translation>
    </message>
    <message>
        <source>No invitation copied: this machine has no network address</source>
        <translation>Keine Einladung kopiert: Dieser Rechner hat keine Netzwerkadresse</translation>
    </message>
    <message>
        <source>Invitation copied: %1</source>
        <translation>Einladung kopiert: %1</translation>
    </message>
    <message>
        <source>Not connecting to %1 from the link while a game or a request is under way</source>
        <translation>Keine Verbindung mit %1 über den Link, solange ein Spiel oder eine Anfrage im Gang ist</translation>
    </message>
</context>
<context>
    <name>Window</name>
    <message>
        <source>Cannot be solved</source>
        <translation>Nicht lösbar</translation>
    </message>
    <message>
        <source>Solvable in 1 press</source>
        <translation>Lösbar in 1 Zug</translation>
    </message>
    <message numerus="yes">
        <source>Solvable in %n presses</source>
        <translation>
            <numerusform>Lösbar in %n Zug</numerusform>
            <numerusform>Lösbar in %n Zügen</numerusform>
        </translation>
    </message>
    <message>
        <source>off</source>
        <translation>aus</translation>
    </message>
    <message>
        <source>on</source>
        <translation>an</translation>
    </message>
    <message>
        <source>Host:</source>
        <translation>Ziel:</translation>
    </message>
    <message>
        <source>Your Time:</source>
        <translation>Deine Zeit:</translation>
    </message>
    <message>
        <source>Opponent&apos;s Time:</source>
        <translation>Gegnerzeit:</translation>
    </message>
    <message>
        <source>  You       Opponent</source>
        <translation>  Du         Gegner</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Verbinden</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Senden</translation>
    </message>
    <message>
        <source>Accept</source>
        <translation>Annehmen</translation>
    </message>
    <message>
        <source>Play Again</source>
        <translation>Revanche</translation>
    </message>
    <message>
        <source>Start Solving</source>
        <translation>Lösen starten</translation>
    </message>
    <message>
        <source>Solvability</source>
        <translation>Lösbarkeit</translation>
    </message>
    <message>
        <source>Not solvable</source>
        <translation>Nicht lösbar</translation>
    </message>
    <message>
        <source>Solvable</source>
        <translation>Lösbar</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Statuszeile</translation>
    </message>
    <message>
        <source>Opponent</source>
        <translation>Gegner</translation>
    </message>
    <message>
        <source>Solve</source>
        <translation>Lösen</translation>
    </message>
    <message>
        <source>Your time</source>
        <translation>Deine Zeit</translation>
    </message>
    <message>
        <source>Opponent&apos;s time</source>
        <translation>Zeit des Gegners</translation>
    </message>
    <message>
        <source>Host</source>
        <translation>Rechner</translation>
    </message>
    <message>
        <source>Show scores</source>
        <translation>Ergebnisse zeigen</translation>
    </message>
    <message>
        <source>Scores</source>
        <translation>Ergebnisse</translation>
    </message>
    <message>
        <source>Scroll scores</source>
        <translation>Ergebnisse blättern</translation>
    </message>
    <message>
        <source>Hide scores</source>
        <translation>Ergebnisse ausblenden</translation>
    </message>
</context>
</TS>
