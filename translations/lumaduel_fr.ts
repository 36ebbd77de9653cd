<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr" sourcelanguage="en">
<context>
    <name>Accessibility</name>
    <message>
        <source>%1: %2</source>
        <translation>%1&#xa0;: %2</translation>
    </message>
</context>
<context>
    <name>Analysis</name>
    <message>
        <source>in the best solution</source>
        <translation>dans la meilleure solution</translation>
    </message>
    <message>
        <source>You pressed 1 cell</source>
        <translation>Tu as appuyé sur 1 case</translation>
    </message>
    <message numerus="yes">
        <source>You pressed %n cells</source>
        <translation>
            <numerusform>Tu as appuyé sur %n case</numerusform>
            <numerusform>Tu as appuyé sur %n cases</numerusform>
        </translation>
    </message>
    <message>
        <source>%1, the fewest that solve it.</source>
        <translation>%1, le moins possible pour la résoudre.</translation>
    </message>
    <message>
        <source>%1; %2 would have done.</source>
        <translation>%1 ; %2 auraient suffi.</translation>
    </message>
    <message>
        <source>The puzzle you sent can be solved in 1 press.</source>
        <translation>L&apos;énigme que tu as envoyée se résout en 1 coup.</translation>
    </message>
    <message numerus="yes">
        <source>The puzzle you sent can be solved in %n presses.</source>
        <translation>
            <numerusform>L&apos;énigme que tu as envoyée se résout en %n coup.</numerusform>
            <numerusform>L&apos;énigme que tu as envoyée se résout en %n coups.</numerusform>
        </translation>
    </message>
    <message>
        <source>Show the Best Solution marks the fewest presses on the bottom board.</source>
        <translation>Montrer la meilleure solution marque le moins de coups possible sur le plateau du bas.</translation>
    </message>
    <message>
        <source>The best solution is marked: 1 cell</source>
        <translation>La meilleure solution est marquée : 1 case</translation>
    </message>
    <message numerus="yes">
        <source>The best solution is marked: %n cells</source>
        <translation>
            <numerusform>La meilleure solution est marquée : %n case</numerusform>
            <numerusform>La meilleure solution est marquée : %n cases</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>Boards</name>
    <message>
        <source>lit</source>
        <translation>allumée</translation>
    </message>
    <message>
        <source>dark</source>
        <translation>éteinte</translation>
    </message>
    <message>
        <source>hidden</source>
        <translation>cachée</translation>
    </message>
    <message>
        <source>Your pattern</source>
        <translation>Ton motif</translation>
    </message>
    <message>
        <source>Puzzle to solve</source>
        <translation>Énigme à résoudre</translation>
    </message>
    <message>
        <source>row %1, column %2</source>
        <translation>ligne %1, colonne %2</translation>
    </message>
    <message>
        <source>column %1</source>
        <translation>colonne %1</translation>
    </message>
    <message>
        <source>row %1</source>
        <translation>ligne %1</translation>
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
        <translation>Indique l&apos;hôte auquel te connecter</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>A puzzle duel for two players over one TCP connection.
Qt&apos;s standard options (-platform, -display, -style, -reverse and the others) work as well.</source>
        <translation>Un duel d&apos;énigmes pour deux joueurs sur une connexion TCP.
Les options standard de Qt (-platform, -display, -style, -reverse et les autres) fonctionnent aussi.</translation>
    </message>
    <message>
        <source>Listen on port N, and connect to N when the host names no port.</source>
        <translation>Écouter sur le port N, et se connecter au port N quand l&apos;hôte n&apos;en indique pas.</translation>
    </message>
    <message>
        <source>Keep the history in FILE instead of lumaduel.dat in the current directory.</source>
        <translation>Garder l&apos;historique dans FILE au lieu de lumaduel.dat dans le dossier courant.</translation>
    </message>
    <message>
        <source>Keep the history in lumaduel.dat in $XDG_STATE_HOME/lumaduel (by default ~/.local/state/lumaduel), made when missing; the desktop menu starts LumaDuel so.</source>
        <translation>Garder l&apos;historique dans lumaduel.dat dans $XDG_STATE_HOME/lumaduel (par défaut ~/.local/state/lumaduel), créé s&apos;il manque ; c&apos;est ainsi que le menu du bureau lance LumaDuel.</translation>
    </message>
    <message>
        <source>Do not announce this copy on the local network, nor list the copies found there.</source>
        <translation>Ne pas annoncer cette copie sur le réseau local, ni lister les copies qui s&apos;y trouvent.</translation>
    </message>
    <message>
        <source>Play alone against a practice partner started on loopback; LEVEL (%1, by default %2) is how many presses its puzzles need.</source>
        <translation>Jouer seul contre un partenaire d&apos;entraînement lancé en boucle locale ; LEVEL (%1, par défaut %2) fixe le nombre de coups que demandent ses énigmes.</translation>
    </message>
    <message>
        <source>lumaduel: --port takes a number from 1 to 65535, not &apos;%1&apos;
</source>
        <translation>lumaduel : --port prend un nombre de 1 à 65535, pas « %1 »
</translation>
    </message>
    <message>
        <source>%1: %2
Try &apos;%1 --help&apos; for more information.
</source>
        <translation>%1 : %2
Essaie « %1 --help » pour en savoir plus.
</translation>
    </message>
    <message>
        <source>Unexpected argument &apos;%1&apos;.</source>
        <translation>Argument inattendu « %1 ».</translation>
    </message>
    <message>
        <source>Displays help on commandline options.</source>
        <translation>Affiche l&apos;aide sur les options de la ligne de commande.</translation>
    </message>
    <message>
        <source>Ask the router, through UPnP IGD or NAT-PMP, to let players on the internet reach this copy&apos;s port, for this run, as the status bar&apos;s menu item &quot;Let Players on the Internet Connect&quot; does.</source>
        <translation>Demander au routeur, par UPnP IGD ou NAT-PMP, de laisser les joueurs d&apos;Internet joindre le port de cette copie, pour cette fois, comme le fait l&apos;élément « Accepter les joueurs d&apos;Internet » du menu de la barre d&apos;état.</translation>
    </message>
    <message>
        <source>Connect to HOST at once, on PORT or else the listening port, as Connect does. An invitation&apos;s lumaduel://HOST:PORT link does the same; when this user&apos;s LumaDuel runs already, the link goes to that copy instead.</source>
        <translation>Se connecter aussitôt à HOST, sur PORT ou sinon le port d&apos;écoute, comme le fait Connecter. Le lien lumaduel://HOST:PORT d&apos;une invitation fait de même ; si LumaDuel tourne déjà pour cet utilisateur, le lien va plutôt à cette copie.</translation>
    </message>
    <message>
        <source>LumaDuel runs already: it connects to %1.
</source>
        <translation>LumaDuel tourne déjà : il se connecte à %1.
</translation>
    </message>
    <message>
        <source>LumaDuel runs already, with a game or a request under way: it does not connect to %1 now.
</source>
        <translation>LumaDuel tourne déjà, avec une partie ou une demande en cours : il ne se connecte pas à %1 maintenant.
</translation>
    </message>
    <message>
        <source>lumaduel: &apos;%1&apos; is no invitation link: %2
</source>
        <translation>lumaduel : « %1 » n&apos;est pas un lien d&apos;invitation : %2
</translation>
    </message>
</context>
<context>
    <name>Display</name>
    <message>
        <source>%1: cannot open a display: Qt&apos;s platform plugin &quot;%2&quot; is not installed (Debian&apos;s qt6-wayland)
</source>
        <translation>%1 : impossible d&apos;ouvrir un affichage : le module de plateforme « %2 » de Qt n&apos;est pas installé (qt6-wayland de Debian)
</translation>
    </message>
    <message>
        <source>%1: cannot open a display: Qt&apos;s platform plugin &quot;%2&quot; is not installed
</source>
        <translation>%1 : impossible d&apos;ouvrir un affichage : le module de plateforme « %2 » de Qt n&apos;est pas installé
</translation>
    </message>
    <message>
        <source>%1: cannot open a display: neither DISPLAY nor WAYLAND_DISPLAY is set; set one, or QT_QPA_PLATFORM=offscreen to run without one
</source>
        <translation>%1 : impossible d&apos;ouvrir un affichage : ni DISPLAY ni WAYLAND_DISPLAY n&apos;est défini ; définis l&apos;un des deux, ou QT_QPA_PLATFORM=offscreen pour fonctionner sans affichage
</translation>
    </message>
    <message>
        <source>%1: cannot open the display that DISPLAY or WAYLAND_DISPLAY names
</source>
        <translation>%1 : impossible d&apos;ouvrir l&apos;affichage que désigne DISPLAY ou WAYLAND_DISPLAY
</translation>
    </message>
</context>
<context>
    <name>Errors</name>
    <message>
        <source>List index out of bounds</source>
        <translation>Indice de liste hors limites</translation>
    </message>
    <message>
        <source>%1; port %2 is taken, maybe by another copy of LumaDuel: close that copy, or start this one with --port N</source>
        <translation>%1 ; le port %2 est pris, peut-être par une autre copie de LumaDuel : ferme cette copie, ou lance celle-ci avec --port N</translation>
    </message>
    <message>
        <source>%1; ports below 1024 need a privilege, and LumaDuel listens on port %2: the LumaDuel package grants it when it is installed; for a build, grant it once with sudo setcap cap_net_bind_service=+ep %3; or start LumaDuel with --port N</source>
        <translation>%1 ; les ports sous 1024 demandent un privilège, et LumaDuel écoute sur le port %2 : le paquet LumaDuel l&apos;accorde à l&apos;installation ; pour une compilation, accorde-le une fois avec sudo setcap cap_net_bind_service=+ep %3 ; ou lance LumaDuel avec --port N</translation>
    </message>
    <message>
        <source>%1; games and hosts are not kept while %2 cannot be written: start LumaDuel with --history FILE to keep them in another file</source>
        <translation>%1 ; les parties et les hôtes ne sont pas gardés tant que %2 ne peut pas être écrit : lance LumaDuel avec --history FICHIER pour les garder dans un autre fichier</translation>
    </message>
    <message>
        <source>Cannot create directory %1</source>
        <translation>Impossible de créer le dossier %1</translation>
    </message>
    <message>
        <source>the practice partner did not start</source>
        <translation>le partenaire d&apos;entraînement n&apos;a pas démarré</translation>
    </message>
    <message>
        <source>the practice partner did not start: %1</source>
        <translation>le partenaire d&apos;entraînement n&apos;a pas démarré : %1</translation>
    </message>
    <message>
        <source>cannot start %1: %2</source>
        <translation>impossible de lancer %1 : %2</translation>
    </message>
    <message>
        <source>Cannot open file %1</source>
        <translation>Impossible d&apos;ouvrir le fichier %1</translation>
    </message>
    <message>
        <source>Cannot open file %1: not a regular file</source>
        <translation>Impossible d&apos;ouvrir le fichier %1 : ce n&apos;est pas un fichier ordinaire</translation>
    </message>
    <message>
        <source>Cannot open file %1: larger than %2 bytes</source>
        <translation>Impossible d&apos;ouvrir le fichier %1 : plus de %2 octets</translation>
    </message>
    <message>
        <source>Cannot create file %1</source>
        <translation>Impossible de créer le fichier %1</translation>
    </message>
    <message>
        <source>Stream write error</source>
        <translation>Erreur d&apos;écriture</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a valid integer value</source>
        <translation>« %1 » n&apos;est pas un nombre entier valide</translation>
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
Un duel d&apos;énigmes pour deux joueurs sur une connexion TCP.

Copyright (c) 2026 Les développeurs de LumaDuel. Licence MIT : libre d&apos;utiliser, de copier, de modifier et de partager, sans aucune garantie.

Pour signaler un problème, écris aux responsables de ton paquet LumaDuel ou ouvre un ticket dans le gestionnaire de tickets du projet.</translation>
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
        <translation>Comment jouer à LumaDuel

Chaque joueur dessine une énigme pour l&apos;autre ; le plus rapide à résoudre gagne.

1. Se connecter : tape le nom d&apos;hôte ou l&apos;adresse de l&apos;autre joueur (hôte:port pour un autre port) dans Hôte&#xa0;: et appuie sur Connecter. L&apos;autre copie affiche « Demande de connexion » et son joueur appuie sur Accepter.
2. Dessiner : clique sur des cases du plateau du haut pour les allumer. Après chaque clic, les ovales indiquent si ton motif peut être résolu (vert) ou non (rouge) ; seul un motif résoluble peut être envoyé. Appuie sur Envoyer.
3. Résoudre : dès que le motif de l&apos;adversaire est arrivé, appuie sur Résoudre. Il s&apos;affiche sur le plateau du bas et le chronomètre démarre. Un clic inverse une case et ses voisines au-dessus, au-dessous, à gauche et à droite ; l&apos;énigme est résolue quand toutes les lumières sont éteintes.
4. Quand les deux ont fini, les deux temps s&apos;affichent et la partie est enregistrée. Rejouer lance une nouvelle partie dès que les deux joueurs l&apos;ont demandée. &gt;&gt;&gt; affiche les scores.
5. Statistiques (Ctrl+I, le menu de la barre d&apos;état ou un double clic sur les scores) montre tes victoires, tes temps et tes séries et ceux de l&apos;adversaire, et un graphique des deux temps au fil des parties.
6. Après une partie, Analyse de la partie dans le menu de la barre d&apos;état compare tes coups au plus petit nombre qui résout l&apos;énigme, et Montrer la meilleure solution marque ces cases sur le plateau du bas.
7. Par Internet : Accepter les joueurs d&apos;Internet dans le menu de la barre d&apos;état demande au routeur d&apos;ouvrir le port du jeu, et Copier une invitation met un lien pour l&apos;autre joueur dans le presse-papiers.

Clavier : Tab parcourt les boutons, le champ d&apos;hôte, les deux plateaux et &gt;&gt;&gt;. Sur un plateau, les flèches déplacent le curseur (Début et Fin vont aux bouts de la ligne) et Espace ou Entrée appuie sur la case. Entrée dans le champ d&apos;hôte appuie sur Connecter. Alt+C Connecter, Alt+S Envoyer, Alt+A Accepter, Alt+T Résoudre, Alt+P Rejouer ; F1 cette aide ; Maj+F10 ou la touche Menu ouvre le menu de la barre d&apos;état (un clic droit sur la barre d&apos;état aussi) ; Ctrl+Q ferme la fenêtre.</translation>
    </message>
</context>
<context>
    <name>Invitation</name>
    <message>
        <source>it does not start with lumaduel://</source>
        <translation>il ne commence pas par lumaduel://</translation>
    </message>
    <message>
        <source>it holds a blank or a character that no link has</source>
        <translation>il contient une espace ou un caractère qu&apos;aucun lien n&apos;a</translation>
    </message>
    <message>
        <source>it names more than a host and a port</source>
        <translation>il nomme plus qu&apos;un hôte et un port</translation>
    </message>
    <message>
        <source>it names no host</source>
        <translation>il ne nomme aucun hôte</translation>
    </message>
    <message>
        <source>the bracket before its address is not closed</source>
        <translation>le crochet avant son adresse n&apos;est pas refermé</translation>
    </message>
    <message>
        <source>what its brackets hold is not an IPv6 address</source>
        <translation>ce que contiennent ses crochets n&apos;est pas une adresse IPv6</translation>
    </message>
    <message>
        <source>what follows its address is not a colon and a port</source>
        <translation>son adresse n&apos;est pas suivie de deux-points et d&apos;un port</translation>
    </message>
    <message>
        <source>an IPv6 address in it goes in brackets, as in lumaduel://[2001:db8::7]:19</source>
        <translation>une adresse IPv6 s&apos;y met entre crochets, comme dans lumaduel://[2001:db8::7]:19</translation>
    </message>
    <message>
        <source>its host is neither a host name nor an address</source>
        <translation>son hôte n&apos;est ni un nom d&apos;hôte ni une adresse</translation>
    </message>
    <message>
        <source>its port is not a number from 1 to 65535</source>
        <translation>son port n&apos;est pas un nombre de 1 à 65535</translation>
    </message>
    <message>
        <source>Play LumaDuel with me: open %1 or type %2 into LumaDuel&apos;s Host: box and press Connect</source>
        <translation>Joue à LumaDuel avec moi : ouvre %1 ou tape %2 dans le champ Hôte : de LumaDuel et appuie sur Connecter</translation>
    </message>
</context>
<context>
    <name>List</name>
    <message>
        <source>%1 or %2</source>
        <translation>%1 ou %2</translation>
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
        <translation>Comment jouer</translation>
    </message>
    <message>
        <source>About LumaDuel</source>
        <translation>À propos de LumaDuel</translation>
    </message>
    <message>
        <source>Game Analysis</source>
        <translation>Analyse de la partie</translation>
    </message>
    <message>
        <source>Show the Best Solution</source>
        <translation>Montrer la meilleure solution</translation>
    </message>
    <message>
        <source>Statistics</source>
        <translation>Statistiques</translation>
    </message>
    <message>
        <source>Let Players on the Internet Connect</source>
        <translation>Accepter les joueurs d&apos;Internet</translation>
    </message>
    <message>
        <source>Copy Invitation</source>
        <translation>Copier une invitation</translation>
    </message>
</context>
<context>
    <name>Network</name>
    <message>
        <source>%1 (found on the network)</source>
        <translation>%1 (trouvé sur le réseau)</translation>
    </message>
    <message>
        <source>This machine has no network address; LumaDuel listens on port %1</source>
        <translation>Cette machine n&apos;a pas d&apos;adresse réseau ; LumaDuel écoute sur le port %1</translation>
    </message>
    <message>
        <source>Others connect to this machine at %1</source>
        <translation>Les autres se connectent à cette machine par %1</translation>
    </message>
    <message>
        <source>%1; their host lists show this copy as %2</source>
        <translation>%1 ; leurs listes d&apos;hôtes montrent cette copie sous le nom %2</translation>
    </message>
</context>
<context>
    <name>Opponent</name>
    <message>
        <source>Create a Pattern</source>
        <translation>Dessine un motif</translation>
    </message>
    <message>
        <source>Waiting for Opponent</source>
        <translation>En attente de l&apos;adversaire</translation>
    </message>
    <message>
        <source>New Game Started</source>
        <translation>Nouvelle partie lancée</translation>
    </message>
    <message>
        <source>Game Over</source>
        <translation>Partie terminée</translation>
    </message>
    <message>
        <source>Wanna Play Again?</source>
        <translation>On rejoue&#xa0;?</translation>
    </message>
    <message>
        <source>Opponent Ready!</source>
        <translation>Adversaire prêt&#xa0;!</translation>
    </message>
</context>
<context>
    <name>Router</name>
    <message>
        <source>Asking the router to open port %1...</source>
        <translation>Demande au routeur d&apos;ouvrir le port %1...</translation>
    </message>
    <message>
        <source>Port %1 is open on the router</source>
        <translation>Le port %1 est ouvert sur le routeur</translation>
    </message>
    <message>
        <source>Players on the internet connect to %1</source>
        <translation>Les joueurs d&apos;Internet se connectent à %1</translation>
    </message>
    <message>
        <source>No router answered; forward port %1 by hand</source>
        <translation>Aucun routeur n&apos;a répondu ; redirige le port %1 à la main</translation>
    </message>
    <message>
        <source>The router refused port %1; forward it by hand</source>
        <translation>Le routeur a refusé le port %1 ; redirige-le à la main</translation>
    </message>
    <message>
        <source>Port %1 on the router is another machine&apos;s</source>
        <translation>Le port %1 du routeur est à une autre machine</translation>
    </message>
    <message>
        <source>Asking the router, through UPnP and NAT-PMP, to open port %1 to players on the internet.</source>
        <translation>Demande au routeur, par UPnP et NAT-PMP, d&apos;ouvrir le port %1 aux joueurs d&apos;Internet.</translation>
    </message>
    <message>
        <source>The router (%1) opened port %2 to this copy, but did not say its internet address.</source>
        <translation>Le routeur (%1) a ouvert le port %2 à cette copie, sans donner son adresse Internet.</translation>
    </message>
    <message>
        <source>Players on the internet connect to %1: the router (%2) opened it to this copy until LumaDuel quits.</source>
        <translation>Les joueurs d&apos;Internet se connectent à %1 : le routeur (%2) l&apos;a ouvert à cette copie jusqu&apos;à ce que LumaDuel se ferme.</translation>
    </message>
    <message>
        <source>No router answered the request to open port %1 (UPnP, NAT-PMP). To let players on the internet connect, forward TCP port %1 to this computer by hand in the router&apos;s settings, or let them connect over IPv6.</source>
        <translation>Aucun routeur n&apos;a répondu à la demande d&apos;ouvrir le port %1 (UPnP, NAT-PMP). Pour que les joueurs d&apos;Internet puissent se connecter, redirige à la main le port TCP %1 vers cet ordinateur dans les réglages du routeur, ou laisse-les se connecter en IPv6.</translation>
    </message>
    <message>
        <source>The router refused to open port %1 (%2). Instead, forward TCP port %1 to this computer by hand in the router&apos;s settings, or let players connect over IPv6.</source>
        <translation>Le routeur a refusé d&apos;ouvrir le port %1 (%2). Redirige plutôt à la main le port TCP %1 vers cet ordinateur dans les réglages du routeur, ou laisse les joueurs se connecter en IPv6.</translation>
    </message>
    <message>
        <source>The router refused to open port %1 (%2: %3). Instead, forward TCP port %1 to this computer by hand in the router&apos;s settings, or let players connect over IPv6.</source>
        <translation>Le routeur a refusé d&apos;ouvrir le port %1 (%2 : %3). Redirige plutôt à la main le port TCP %1 vers cet ordinateur dans les réglages du routeur, ou laisse les joueurs se connecter en IPv6.</translation>
    </message>
    <message>
        <source>The router already gives port %1 to another machine. Forward another port to this computer by hand and start LumaDuel with --port N, or let players connect over IPv6.</source>
        <translation>Le routeur donne déjà le port %1 à une autre machine. Redirige à la main un autre port vers cet ordinateur et lance LumaDuel avec --port N, ou laisse les joueurs se connecter en IPv6.</translation>
    </message>
    <message>
        <source>Port %1 is closed on the router again</source>
        <translation>Le port %1 est de nouveau fermé sur le routeur</translation>
    </message>
    <message>
        <source>it gives only permanent mappings</source>
        <translation>il ne donne que des redirections permanentes</translation>
    </message>
    <message>
        <source>not authorized</source>
        <translation>non autorisé</translation>
    </message>
    <message>
        <source>the router has no working internet link</source>
        <translation>le routeur n&apos;a pas de lien Internet qui marche</translation>
    </message>
    <message>
        <source>no free port</source>
        <translation>aucun port libre</translation>
    </message>
    <message>
        <source>request not supported</source>
        <translation>demande non prise en charge</translation>
    </message>
</context>
<context>
    <name>Scores</name>
    <message>
        <source>faster</source>
        <translation>plus rapide</translation>
    </message>
    <message>
        <source>slower</source>
        <translation>plus lent</translation>
    </message>
    <message>
        <source>same time</source>
        <translation>même temps</translation>
    </message>
    <message>
        <source>Row %1, you</source>
        <translation>Ligne %1, toi</translation>
    </message>
    <message>
        <source>Row %1, opponent</source>
        <translation>Ligne %1, adversaire</translation>
    </message>
    <message>
        <source>Up</source>
        <translation>Haut</translation>
    </message>
    <message>
        <source>Down</source>
        <translation>Bas</translation>
    </message>
</context>
<context>
    <name>Solve</name>
    <message>
        <source>Done!  Sending...</source>
        <translation>Fini&#xa0;!  Envoi...</translation>
    </message>
    <message>
        <source>They&apos;re Done!</source>
        <translation>L&apos;autre a fini&#xa0;!</translation>
    </message>
    <message>
        <source>Done!</source>
        <translation>Fini !</translation>
    </message>
</context>
<context>
    <name>Speech</name>
    <message>
        <source>1 light left</source>
        <translation>encore 1 lumière</translation>
    </message>
    <message numerus="yes">
        <source>%n lights left</source>
        <translation>
            <numerusform>encore %n lumière</numerusform>
            <numerusform>encore %n lumières</numerusform>
        </translation>
    </message>
    <message>
        <source>You were faster.</source>
        <translation>Tu as été plus rapide.</translation>
    </message>
    <message>
        <source>The opponent was faster.</source>
        <translation>L&apos;adversaire a été plus rapide.</translation>
    </message>
    <message>
        <source>Same time.</source>
        <translation>Même temps.</translation>
    </message>
    <message>
        <source>Your time %1, opponent&apos;s time %2. %3</source>
        <translation>Ton temps %1, temps de l&apos;adversaire %2. %3</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <translation>%1, %2</translation>
    </message>
    <message>
        <source>Solving, %1</source>
        <translation>Résolution, %1</translation>
    </message>
    <message>
        <source>Connection Requested from %1</source>
        <translation>Demande de connexion de %1</translation>
    </message>
    <message>
        <source>Game Over. %1</source>
        <translation>Partie terminée. %1</translation>
    </message>
    <message>
        <source>Scores: no games yet</source>
        <translation>Scores : aucune partie pour l&apos;instant</translation>
    </message>
    <message>
        <source>Scores: 1 game. Last game: %1</source>
        <translation>Scores : 1 partie. Dernière partie : %1</translation>
    </message>
    <message numerus="yes">
        <source>Scores: %n games. Last game: %1</source>
        <translation>
            <numerusform>Scores : %n partie. Dernière partie : %1</numerusform>
            <numerusform>Scores : %n parties. Dernière partie : %1</numerusform>
        </translation>
    </message>
    <message>
        <source>Pattern sent</source>
        <translation>Motif envoyé</translation>
    </message>
</context>
<context>
    <name>Statistics</name>
    <message>
        <source>Games</source>
        <translation>Parties</translation>
    </message>
    <message>
        <source>Won</source>
        <translation>Gagnées</translation>
    </message>
    <message>
        <source>Lost</source>
        <translation>Perdues</translation>
    </message>
    <message>
        <source>Tied</source>
        <translation>Égalités</translation>
    </message>
    <message>
        <source>Best time</source>
        <translation>Meilleur temps</translation>
    </message>
    <message>
        <source>Median time</source>
        <translation>Temps médian</translation>
    </message>
    <message>
        <source>Mean time</source>
        <translation>Temps moyen</translation>
    </message>
    <message>
        <source>Current winning streak</source>
        <translation>Série de victoires en cours</translation>
    </message>
    <message>
        <source>Longest winning streak</source>
        <translation>Plus longue série de victoires</translation>
    </message>
    <message>
        <source>Results left out, not numbers</source>
        <translation>Résultats écartés, pas des nombres</translation>
    </message>
    <message>
        <source>none</source>
        <translation>aucun</translation>
    </message>
    <message>
        <source>No games recorded yet.</source>
        <translation>Aucune partie enregistrée pour l&apos;instant.</translation>
    </message>
    <message>
        <source>%1 games, the oldest on the left. Dots are the times of single games, lines the median of the last %2 games. The strips below mark the faster of each game as the score panel does: aqua for the faster, white for the slower, lime for the same time. The table gives the figures.</source>
        <translation>%1 parties, la plus ancienne à gauche. Les points sont les temps des parties, les lignes la médiane des %2 dernières parties. Les bandes en dessous marquent le plus rapide de chaque partie comme le tableau des scores : turquoise le plus rapide, blanc le plus lent, vert clair le même temps. Le tableau donne les chiffres.</translation>
    </message>
    <message>
        <source>LumaDuel Statistics</source>
        <translation>Statistiques de LumaDuel</translation>
    </message>
    <message>
        <source>Statistics</source>
        <translation>Statistiques</translation>
    </message>
    <message>
        <source>You</source>
        <translation>Toi</translation>
    </message>
    <message>
        <source>Opponent</source>
        <translation>Adversaire</translation>
    </message>
    <message>
        <source>Times over the games</source>
        <translation>Temps au fil des parties</translation>
    </message>
    <message>
        <source>Seconds</source>
        <translation>Secondes</translation>
    </message>
    <message>
        <source>Games, the newest on the right</source>
        <translation>Parties, la plus récente à droite</translation>
    </message>
    <message>
        <source>No games yet</source>
        <translation>Aucune partie pour l&apos;instant</translation>
    </message>
    <message>
        <source>Your median</source>
        <translation>Ta médiane</translation>
    </message>
    <message>
        <source>Opponent&apos;s median</source>
        <translation>Médiane de l&apos;adversaire</translation>
    </message>
</context>
<context>
    <name>Status</name>
    <message>
        <source>Connect Failed: host name not found</source>
        <translation>Échec de la connexion : nom d&apos;hôte introuvable</translation>
    </message>
    <message>
        <source>Connect Failed: not a host name or address</source>
        <translation>Échec de la connexion : ni un nom d&apos;hôte ni une adresse</translation>
    </message>
    <message>
        <source>Connect Failed: connection refused (no copy listening on that port)</source>
        <translation>Échec de la connexion : connexion refusée (aucune copie n&apos;écoute sur ce port)</translation>
    </message>
    <message>
        <source>Connect Failed: no answer</source>
        <translation>Échec de la connexion : pas de réponse</translation>
    </message>
    <message>
        <source>Connect Failed: network unreachable</source>
        <translation>Échec de la connexion : réseau injoignable</translation>
    </message>
    <message>
        <source>Connect Failed</source>
        <translation>Échec de la connexion</translation>
    </message>
    <message>
        <source>Attempting to connect to host...</source>
        <translation>Connexion à l&apos;hôte en cours...</translation>
    </message>
    <message>
        <source>Connected to host</source>
        <translation>Connecté à l&apos;hôte</translation>
    </message>
    <message>
        <source>Connection Requested</source>
        <translation>Demande de connexion</translation>
    </message>
    <message>
        <source>Connected</source>
        <translation>Connecté</translation>
    </message>
    <message>
        <source>Session Closed</source>
        <translation>Session terminée</translation>
    </message>
    <message>
        <source>No invitation copied: this machine has no network address</source>
        <translation>Aucune invitation copiée : cette machine n&apos;a pas d&apos;adresse réseau</translation>
    </message>
    <message>
        <source>Invitation copied: %1</source>
        <translation>Invitation copiée : %1</translation>
    </message>
    <message>
        <source>Not connecting to %1 from the link while a game or a request is under way</source>
        <translation>Pas de connexion à %1 par le lien tant qu&apos;une partie ou une demande est en cours</translation>
    </message>
</context>
<context>
    <name>Window</name>
    <message>
        <source>Cannot be solved</source>
        <translation>Impossible à résoudre</translation>
    </message>
    <message>
        <source>Solvable in 1 press</source>
        <translation>Résoluble en 1 coup</translation>
    </message>
    <message numerus="yes">
        <source>Solvable in %n presses</source>
        <translation>
            <numerusform>Résoluble en %n coup</numerusform>
            <numerusform>Résoluble en %n coups</numerusform>
        </translation>
    </message>
    <message>
        <source>off</source>
        <translation>éteint</translation>
    </message>
    <message>
        <source>on</source>
        <translation>allumé</translation>
    </message>
    <message>
        <source>Host:</source>
        <translation>Hôte&#xa0;:</translation>
    </message>
    <message>
        <source>Your Time:</source>
        <translation>Ton temps&#xa0;:</translation>
    </message>
    <message>
        <source>Opponent&apos;s Time:</source>
        <translation>Temps adverse&#xa0;:</translation>
    </message>
    <message>
        <source>  You       Opponent</source>
        <translation>  Toi     Adversaire</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Connecter</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Envoyer</translation>
    </message>
    <message>
        <source>Accept</source>
        <translation>Accepter</translation>
    </message>
    <message>
        <source>Play Again</source>
        <translation>Rejouer</translation>
    </message>
    <message>
        <source>Start Solving</source>
        <translation>Résoudre</translation>
    </message>
    <message>
        <source>Solvability</source>
        <translation>Faisabilité</translation>
    </message>
    <message>
        <source>Not solvable</source>
        <translation>Non résoluble</translation>
    </message>
    <message>
        <source>Solvable</source>
        <translation>Résoluble</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>État</translation>
    </message>
    <message>
        <source>Opponent</source>
        <translation>Adversaire</translation>
    </message>
    <message>
        <source>Solve</source>
        <translation>Résolution</translation>
    </message>
    <message>
        <source>Your time</source>
        <translation>Ton temps</translation>
    </message>
    <message>
        <source>Opponent&apos;s time</source>
        <translation>Temps de l&apos;adversaire</translation>
    </message>
    <message>
        <source>Host</source>
        <translation>Hôte</translation>
    </message>
    <message>
        <source>Show scores</source>
        <translation>Afficher les scores</translation>
    </message>
    <message>
        <source>Scores</source>
        <translation>Tableau des scores</translation>
    </message>
    <message>
        <source>Scroll scores</source>
        <translation>Faire défiler les scores</translation>
    </message>
    <message>
        <source>Hide scores</source>
        <translation>Masquer les scores</translation>
    </message>
</context>
</TS>
