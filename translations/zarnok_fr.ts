<?xml version="1.0" encoding="utf-8"?>
<!-- SPDX-License-Identifier: MIT -->
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>AppSettings</name>
    <message>
        <source>%1 cannot be read (%2); the game&apos;s own settings are the defaults, and the file is left as it is.</source>
        <translation>%1 ne peut pas être lu (%2) ; les réglages par défaut du jeu s&apos;appliquent, et le fichier est laissé tel quel.</translation>
    </message>
    <message>
        <source>%1 is damaged; it is kept as it is as %2, and the settings saved from now on replace it.</source>
        <translation>%1 est endommagé ; il est conservé tel quel sous le nom %2, et les réglages enregistrés désormais le remplacent.</translation>
    </message>
    <message>
        <source>%1 is damaged, and a copy of it could not be kept: the settings saved from now on replace it.</source>
        <translation>%1 est endommagé, et sa copie n&apos;a pas pu être conservée : les réglages enregistrés désormais le remplacent.</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>Never ask the router to open the hosting game&apos;s port (UPnP, NAT-PMP, PCP) in this run, whatever PortMapping in [Online] of zarnok.ini says.</source>
        <translation>Ne jamais demander au routeur d&apos;ouvrir le port de la partie hébergée (UPnP, NAT-PMP, PCP) pendant cette exécution, quoi que dise PortMapping dans [Online] de zarnok.ini.</translation>
    </message>
    <message>
        <source>Host a game with another machine on the UDP port PORT (27960 when left out) and show the code to give the other player; you are player 1. The router is asked to open the port (UPnP, NAT-PMP or PCP) unless --no-port-mapping is given.</source>
        <translation>Ouvrir une partie avec une autre machine sur le port UDP PORT (27960 par défaut) et afficher le code à donner à l&apos;autre joueur ; vous êtes le joueur 1. Le routeur est prié d&apos;ouvrir le port (UPnP, NAT-PMP ou PCP), sauf avec --no-port-mapping.</translation>
    </message>
    <message>
        <source>Show this help and exit.</source>
        <translation>Afficher cette aide et quitter.</translation>
    </message>
    <message>
        <source>Show the version and exit.</source>
        <translation>Afficher la version et quitter.</translation>
    </message>
    <message>
        <source>Play the game recorded in FILE without a window, print its scores and whether every checksum matched; exit status 0 only when the record reproduces its own scores.</source>
        <translation>Rejouer sans fenêtre la partie enregistrée dans FILE, afficher ses scores et dire si chaque somme de contrôle concorde ; code de sortie 0 seulement si l&apos;enregistrement redonne ses propres scores.</translation>
    </message>
    <message>
        <source>The join code the host shows (asked for when left out); with --host, the code to use instead of a fresh one.</source>
        <translation>Le code affiché par l&apos;hôte (demandé s&apos;il manque) ; avec --host, le code à utiliser au lieu d&apos;un nouveau.</translation>
    </message>
    <message>
        <source>The game was closed, the help or the version was shown, or the record checked with --verify reproduced its own scores.</source>
        <translation>Le jeu a été fermé, l&apos;aide ou la version a été affichée, ou l&apos;enregistrement vérifié avec --verify a redonné ses propres scores.</translation>
    </message>
    <message>
        <source>No display could be opened, a record could not be read, or the record checked with --verify did not reproduce its own scores.</source>
        <translation>Aucun affichage n&apos;a pu être ouvert, un enregistrement n&apos;a pas pu être lu, ou l&apos;enregistrement vérifié avec --verify n&apos;a pas redonné ses propres scores.</translation>
    </message>
    <message>
        <source>The command line could not be used (an unknown option, a missing value, an argument or options that do not go together).</source>
        <translation>La ligne de commande est inutilisable (une option inconnue, une valeur manquante, un argument ou des options incompatibles).</translation>
    </message>
    <message>
        <source>Usage: %1 [options]</source>
        <translation>Usage : %1 [options]</translation>
    </message>
    <message>
        <source>Zarnok, a two-player arcade game for one keyboard.</source>
        <translation>Zarnok, un jeu d&apos;arcade pour deux joueurs sur un seul clavier.</translation>
    </message>
    <message>
        <source>Options:</source>
        <translation>Options :</translation>
    </message>
    <message>
        <source>Exit status:</source>
        <translation>Code de sortie :</translation>
    </message>
    <message>
        <source>Qt&apos;s standard options (-platform, -display, -style, ...) are accepted too. The keys, the files and the game pads are described in zarnok(6).</source>
        <translation>Les options habituelles de Qt (-platform, -display, -style, ...) sont acceptées aussi. Les touches, les fichiers et les manettes sont décrits dans zarnok(6).</translation>
    </message>
    <message>
        <source>neither DISPLAY nor WAYLAND_DISPLAY is set</source>
        <translation>ni DISPLAY ni WAYLAND_DISPLAY n&apos;est défini</translation>
    </message>
    <message>
        <source>none could be reached (DISPLAY=%1, WAYLAND_DISPLAY=%2)</source>
        <translation>aucun n&apos;a pu être joint (DISPLAY=%1, WAYLAND_DISPLAY=%2)</translation>
    </message>
    <message>
        <source>no display</source>
        <translation>pas d&apos;affichage</translation>
    </message>
    <message>
        <source>Unexpected argument &apos;%1&apos;.</source>
        <translation>Argument inattendu &apos;%1&apos;.</translation>
    </message>
    <message>
        <source>--replay and --verify cannot be used together.</source>
        <translation>--replay et --verify ne vont pas ensemble.</translation>
    </message>
    <message>
        <source>A game with another machine cannot be a record&apos;s too (--host, --join with --replay, --verify).</source>
        <translation>Une partie avec une autre machine ne peut pas être aussi celle d&apos;un enregistrement (--host, --join avec --replay, --verify).</translation>
    </message>
    <message>
        <source>--host and --join cannot be used together.</source>
        <translation>--host et --join ne vont pas ensemble.</translation>
    </message>
    <message>
        <source>--host takes a port from 1 to 65535.</source>
        <translation>--host attend un port de 1 à 65535.</translation>
    </message>
    <message>
        <source>--join takes a host name or address, perhaps with :PORT (1 to 65535).</source>
        <translation>--join attend un nom de machine ou une adresse, éventuellement avec :PORT (1 à 65535).</translation>
    </message>
    <message>
        <source>--code goes with --host or --join.</source>
        <translation>--code va avec --host ou --join.</translation>
    </message>
    <message>
        <source>Play the game recorded in FILE in the window: 1, 2 and 4 set the speed, Space pauses, the full stop steps one frame, H or F1 shows these keys on the board. Nothing is written to the gallery.</source>
        <translation>Rejouer dans la fenêtre la partie enregistrée dans FILE : 1, 2 et 4 règlent la vitesse, Espace met en pause, le point avance d&apos;une image, H ou F1 affiche ces touches sur le plateau. Rien n&apos;est écrit dans le tableau des scores.</translation>
    </message>
    <message>
        <source>Join the game hosted at HOST (a name or an address, perhaps with :PORT), or the one the host&apos;s invitation (zarnok:...) names, which is also taken alone as an argument; you are player 2.</source>
        <translation>Rejoindre la partie ouverte sur HOST (un nom ou une adresse, éventuellement avec :PORT), ou celle que désigne l&apos;invitation de l&apos;hôte (zarnok:...), acceptée aussi seule comme argument ; vous êtes le joueur 2.</translation>
    </message>
    <message>
        <source>The invitation cannot be used: %1</source>
        <translation>L&apos;invitation est inutilisable : %1</translation>
    </message>
    <message>
        <source>--code differs from the invitation&apos;s code.</source>
        <translation>--code diffère du code de l&apos;invitation.</translation>
    </message>
    <message>
        <source>--stun takes a server&apos;s name or address, perhaps with :PORT (1 to 65535).</source>
        <translation>--stun attend le nom ou l&apos;adresse d&apos;un serveur, éventuellement avec :PORT (1 à 65535).</translation>
    </message>
    <message>
        <source>With --host or --join, ask the STUN server SERVER (port 3478 when left out) how this machine is seen from the internet, to tell the other player; instead of StunServer in [Online] of zarnok.ini. No server is asked unless one is given.</source>
        <translation>Avec --host ou --join, demander au serveur STUN SERVER (port 3478 s&apos;il est omis) comment cette machine est vue depuis Internet, pour le dire à l&apos;autre joueur ; à la place de StunServer dans [Online] de zarnok.ini. Aucun serveur n&apos;est interrogé sans en donner un.</translation>
    </message>
    <message>
        <source>--stun goes with --host or --join.</source>
        <translation>--stun va avec --host ou --join.</translation>
    </message>
    <message>
        <source>With --host or --join, relay the game through the TURN server SERVER (port 3478 when left out) where nothing else gets through; both players name the same one. Instead of TurnServer in [Online] of zarnok.ini.</source>
        <translation>Avec --host ou --join, relayer la partie par le serveur TURN SERVER (port 3478 s&apos;il est omis) là où rien d&apos;autre ne passe ; les deux joueurs nomment le même. À la place de TurnServer dans [Online] de zarnok.ini.</translation>
    </message>
    <message>
        <source>The user name on the TURN server, instead of TurnUser in [Online].</source>
        <translation>Le nom d&apos;utilisateur sur le serveur TURN, à la place de TurnUser dans [Online].</translation>
    </message>
    <message>
        <source>Read the TURN server&apos;s password from the first line of FILE, instead of TurnPassword in [Online] (a password on the command line would be seen by every user of the machine).</source>
        <translation>Lire le mot de passe du serveur TURN sur la première ligne de FILE, à la place de TurnPassword dans [Online] (un mot de passe sur la ligne de commande serait vu par tous les utilisateurs de la machine).</translation>
    </message>
    <message>
        <source>--turn, --turn-user and --turn-password-file go with --host or --join.</source>
        <translation>--turn, --turn-user et --turn-password-file vont avec --host ou --join.</translation>
    </message>
    <message>
        <source>--turn takes a server&apos;s name or address, perhaps with :PORT (1 to 65535).</source>
        <translation>--turn attend le nom ou l&apos;adresse d&apos;un serveur, éventuellement avec :PORT (1 à 65535).</translation>
    </message>
    <message>
        <source>--turn-user takes the user name on the TURN server.</source>
        <translation>--turn-user attend le nom d&apos;utilisateur sur le serveur TURN.</translation>
    </message>
    <message>
        <source>--turn-password-file takes the name of a file.</source>
        <translation>--turn-password-file attend le nom d&apos;un fichier.</translation>
    </message>
    <message>
        <source>--code cannot be used: %1</source>
        <translation>--code est inutilisable : %1</translation>
    </message>
</context>
<context>
    <name>GameRecord</name>
    <message>
        <source>This file is too large to be a game record.</source>
        <translation>Ce fichier est trop grand pour être un enregistrement de partie.</translation>
    </message>
    <message>
        <source>This file is not a Zarnok game record.</source>
        <translation>Ce fichier n&apos;est pas un enregistrement de partie de Zarnok.</translation>
    </message>
    <message>
        <source>This game record has format %1, which this version of Zarnok cannot read (it reads format %2).</source>
        <translation>Cet enregistrement de partie est au format %1, que cette version de Zarnok ne sait pas lire (elle lit le format %2).</translation>
    </message>
    <message>
        <source>This game record is damaged (%1).</source>
        <translation>Cet enregistrement de partie est endommagé (%1).</translation>
    </message>
    <message>
        <source>it ends too early</source>
        <translation>il s&apos;arrête trop tôt</translation>
    </message>
    <message>
        <source>its contents do not match their checksum</source>
        <translation>son contenu ne correspond pas à sa somme de contrôle</translation>
    </message>
    <message>
        <source>its seats are not seats</source>
        <translation>ses places ne sont pas des places</translation>
    </message>
    <message>
        <source>its checksums do not fit its length</source>
        <translation>ses sommes de contrôle ne correspondent pas à sa longueur</translation>
    </message>
    <message>
        <source>its stand-in is no seat the computer took over</source>
        <translation>sa relève ne désigne aucune place reprise par l&apos;ordinateur</translation>
    </message>
    <message>
        <source>it holds more than a record</source>
        <translation>il contient plus qu&apos;un enregistrement</translation>
    </message>
    <message>
        <source>it holds more frames than it says</source>
        <translation>il contient plus d&apos;images qu&apos;il n&apos;en annonce</translation>
    </message>
    <message>
        <source>it holds fewer frames than it says</source>
        <translation>il contient moins d&apos;images qu&apos;il n&apos;en annonce</translation>
    </message>
    <message>
        <source>its keys are not keys</source>
        <translation>ses touches ne sont pas des touches</translation>
    </message>
    <message>
        <source>its keys end too early</source>
        <translation>ses touches s&apos;arrêtent trop tôt</translation>
    </message>
</context>
<context>
    <name>Playback</name>
    <message>
        <source>The game went differently from its record at frame %1: it was recorded by different rules.</source>
        <translation>La partie s&apos;est déroulée autrement que son enregistrement à l&apos;image %1 : elle a été enregistrée avec d&apos;autres règles.</translation>
    </message>
    <message>
        <source>The game ended before its record did: it was recorded by different rules.</source>
        <translation>La partie s&apos;est terminée avant son enregistrement : elle a été enregistrée avec d&apos;autres règles.</translation>
    </message>
    <message>
        <source>The game ended differently from its record: it was recorded by different rules.</source>
        <translation>La partie s&apos;est terminée autrement que son enregistrement : elle a été enregistrée avec d&apos;autres règles.</translation>
    </message>
</context>
<context>
    <name>RunAhead</name>
    <message>
        <source>[View] RunAhead=%1 is neither true nor false; the board is shown a frame ahead.</source>
        <translation>[View] RunAhead=%1 n&apos;est ni true ni false ; le plateau est affiché une image en avance.</translation>
    </message>
    <message>
        <source>The run-ahead setting could not be saved to %1.</source>
        <translation>Le réglage de l&apos;image en avance n&apos;a pas pu être enregistré dans %1.</translation>
    </message>
</context>
<context>
    <name>Seats</name>
    <message>
        <source>easy</source>
        <translation>facile</translation>
    </message>
    <message>
        <source>medium</source>
        <translation>moyen</translation>
    </message>
    <message>
        <source>hard</source>
        <translation>difficile</translation>
    </message>
    <message>
        <source>Computer (%1)</source>
        <translation>Ordinateur (%1)</translation>
    </message>
    <message>
        <source>the computer (%1)</source>
        <translation>l&apos;ordinateur (%1)</translation>
    </message>
    <message>
        <source>nobody</source>
        <translation>personne</translation>
    </message>
    <message>
        <source>a player</source>
        <translation>un joueur</translation>
    </message>
    <message>
        <source>[Seats] Seat%1=%2 is not a seat; a player flies ship %1.</source>
        <translation>[Seats] Seat%1=%2 n&apos;est pas une place ; un joueur pilote le vaisseau %1.</translation>
    </message>
    <message>
        <source>[Seats] leaves both ships empty; two players fly them.</source>
        <translation>[Seats] laisse les deux vaisseaux vides ; deux joueurs les pilotent.</translation>
    </message>
    <message>
        <source>The seats could not be saved to %1.</source>
        <translation>Les places n&apos;ont pas pu être enregistrées dans %1.</translation>
    </message>
</context>
<context>
    <name>StandIn</name>
    <message>
        <source>[Online] StandIn=%1 is not a computer&apos;s level; the box offers the medium one first.</source>
        <translation>[Online] StandIn=%1 n&apos;est pas un niveau de l&apos;ordinateur ; la question propose d&apos;abord le niveau moyen.</translation>
    </message>
</context>
<context>
    <name>TAttract</name>
    <message>
        <source>Press any key</source>
        <translation>Appuyez sur une touche</translation>
    </message>
</context>
<context>
    <name>TAudioOutput</name>
    <message>
        <source>no sound (%1); playing silent</source>
        <translation>pas de son (%1) ; le jeu continue sans son</translation>
    </message>
</context>
<context>
    <name>TIniFile</name>
    <message>
        <source>Unable to read %1</source>
        <translation>Impossible de lire %1</translation>
    </message>
    <message>
        <source>Unable to write to %1</source>
        <translation>Impossible d&apos;écrire dans %1</translation>
    </message>
</context>
<context>
    <name>TInvitation</name>
    <message>
        <source>An invitation begins with zarnok:.</source>
        <translation>Une invitation commence par zarnok:.</translation>
    </message>
    <message>
        <source>The invitation is too long to be one.</source>
        <translation>L&apos;invitation est trop longue pour en être une.</translation>
    </message>
    <message>
        <source>The invitation&apos;s join code is not six letters and digits.</source>
        <translation>Le code de l&apos;invitation n&apos;est pas formé de six lettres et chiffres.</translation>
    </message>
    <message>
        <source>The invitation holds an address that is not a.b.c.d:port.</source>
        <translation>L&apos;invitation contient une adresse qui n&apos;est pas de la forme a.b.c.d:port.</translation>
    </message>
    <message>
        <source>The invitation holds an address twice.</source>
        <translation>L&apos;invitation contient deux fois la même adresse.</translation>
    </message>
    <message>
        <source>The invitation holds too many addresses.</source>
        <translation>L&apos;invitation contient trop d&apos;adresses.</translation>
    </message>
    <message>
        <source>The invitation&apos;s relay is not a.b.c.d:port.</source>
        <translation>Le relais de l&apos;invitation n&apos;est pas a.b.c.d:port.</translation>
    </message>
    <message>
        <source>The invitation&apos;s join code holds a character no join code has (never 0, 1, I, L or O).</source>
        <translation>Le code de l&apos;invitation contient un caractère qu&apos;aucun code n&apos;a (jamais 0, 1, I, L ou O).</translation>
    </message>
</context>
<context>
    <name>TInvitationPanel</name>
    <message>
        <source>The router did not open a port: %1.</source>
        <translation>Le routeur n&apos;a pas ouvert de port : %1.</translation>
    </message>
    <message>
        <source>No STUN server is set: the invitation holds the port the router opened and this machine&apos;s own addresses.</source>
        <translation>Aucun serveur STUN n&apos;est défini : l&apos;invitation contient le port ouvert par le routeur et les adresses propres de cette machine.</translation>
    </message>
    <message>
        <source>Reachable from the internet at %1, port opened by the router (%2).</source>
        <translation>Joignable depuis Internet à l&apos;adresse %1, port ouvert par le routeur (%2).</translation>
    </message>
    <message>
        <source>Asking the router to open port %1 for this game...</source>
        <translation>Demande au routeur d&apos;ouvrir le port %1 pour cette partie...</translation>
    </message>
    <message>
        <source>The router is not asked to open a port (port mapping is turned off).</source>
        <translation>Le routeur n&apos;est pas sollicité pour ouvrir un port (la redirection de port est désactivée).</translation>
    </message>
    <message>
        <source>Send this line to the other player: it holds the join code and where to find this game.</source>
        <translation>Envoyez cette ligne à l&apos;autre joueur : elle contient le code et l&apos;endroit où trouver cette partie.</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Copier</translation>
    </message>
    <message>
        <source>Invitation:</source>
        <translation>Invitation :</translation>
    </message>
    <message>
        <source>Asking the STUN server %1 how this game is seen from the internet...</source>
        <translation>Interrogation du serveur STUN %1 sur la façon dont cette partie est vue depuis Internet...</translation>
    </message>
    <message>
        <source>The STUN server %1 cannot be asked: %2</source>
        <translation>Le serveur STUN %1 ne peut pas être interrogé : %2</translation>
    </message>
    <message>
        <source>Seen from the internet as %1 (by the STUN server %2).</source>
        <translation>Vue depuis Internet comme %1 (selon le serveur STUN %2).</translation>
    </message>
    <message>
        <source>The STUN server %1 did not answer: the invitation holds only this machine&apos;s own addresses.</source>
        <translation>Le serveur STUN %1 n&apos;a pas répondu : l&apos;invitation ne contient que les adresses de cette machine.</translation>
    </message>
    <message>
        <source>The other player&apos;s answer:</source>
        <translation>La réponse de l&apos;autre joueur :</translation>
    </message>
    <message>
        <source>zarnok:... from the other player, when they are behind a router too</source>
        <translation>zarnok:... de l&apos;autre joueur, s&apos;il est lui aussi derrière un routeur</translation>
    </message>
    <message>
        <source>Your answer:</source>
        <translation>Votre réponse :</translation>
    </message>
    <message>
        <source>Send this answer to the host: behind a home router, the host&apos;s game needs it to let this one in.</source>
        <translation>Envoyez cette réponse à l&apos;hôte : derrière un routeur domestique, son jeu en a besoin pour laisser entrer celui-ci.</translation>
    </message>
    <message>
        <source>That answer is for another game&apos;s invitation (its code differs).</source>
        <translation>Cette réponse est pour l&apos;invitation d&apos;une autre partie (son code diffère).</translation>
    </message>
    <message>
        <source>Opening the way to the other player&apos;s router...</source>
        <translation>Ouverture du passage vers le routeur de l&apos;autre joueur...</translation>
    </message>
    <message>
        <source>The relay %1 relays this game at %2: the invitation says so.</source>
        <translation>Le relais %1 relaie cette partie à l&apos;adresse %2 : l&apos;invitation le dit.</translation>
    </message>
    <message>
        <source>The relay %1 is ready to carry the game to the host.</source>
        <translation>Le relais %1 est prêt à porter la partie jusqu&apos;à l&apos;hôte.</translation>
    </message>
    <message>
        <source>The relay %1 cannot be used: %2</source>
        <translation>Le relais %1 ne peut pas servir : %2</translation>
    </message>
    <message>
        <source>Asking the relay %1 for an address of its own...</source>
        <translation>Demande au relais %1 d&apos;une adresse à lui...</translation>
    </message>
    <message>
        <source>No STUN server is set, so there is no answer for the host: the relay carries the game where nothing else gets through.</source>
        <translation>Aucun serveur STUN n&apos;est réglé, il n&apos;y a donc pas de réponse pour l&apos;hôte : le relais porte la partie là où rien d&apos;autre ne passe.</translation>
    </message>
    <message>
        <source>No STUN server is set, so the invitation holds this machine&apos;s own addresses and the relay&apos;s.</source>
        <translation>Aucun serveur STUN n&apos;est réglé, l&apos;invitation contient donc les adresses de cette machine et celle du relais.</translation>
    </message>
</context>
<context>
    <name>TKeyBindings</name>
    <message>
        <source>pauses the game</source>
        <translation>met le jeu en pause</translation>
    </message>
    <message>
        <source>switches full screen</source>
        <translation>bascule le plein écran</translation>
    </message>
    <message>
        <source>with Enter switches full screen</source>
        <translation>bascule le plein écran avec Entrée</translation>
    </message>
    <message>
        <source>opens the Controls dialog</source>
        <translation>ouvre les commandes</translation>
    </message>
    <message>
        <source>mutes the sound</source>
        <translation>coupe le son</translation>
    </message>
    <message>
        <source>Num %1</source>
        <translation>Num %1</translation>
    </message>
    <message>
        <source>Bksp</source>
        <translation>Retour</translation>
    </message>
    <message>
        <source>Ctrl</source>
        <translation>Ctrl</translation>
    </message>
    <message>
        <source>Caps</source>
        <translation>Verr Maj</translation>
    </message>
    <message>
        <source>PgUp</source>
        <translation>Pg préc</translation>
    </message>
    <message>
        <source>PgDn</source>
        <translation>Pg suiv</translation>
    </message>
    <message>
        <source>PrtSc</source>
        <translation>Impr</translation>
    </message>
    <message>
        <source>Ins</source>
        <translation>Inser</translation>
    </message>
    <message>
        <source>Del</source>
        <translation>Suppr</translation>
    </message>
    <message>
        <source>Spc</source>
        <translation>Espace</translation>
    </message>
    <message>
        <source>That key cannot be used: the game cannot tell when it is held.</source>
        <translation>Cette touche ne convient pas : le jeu ne peut pas savoir quand elle est tenue.</translation>
    </message>
    <message>
        <source>[%1] %2 is not an action; it is ignored.</source>
        <translation>[%1] %2 n&apos;est pas une action ; elle est ignorée.</translation>
    </message>
    <message>
        <source> names no key; the default is used.</source>
        <translation> ne désigne aucune touche ; la valeur par défaut s&apos;applique.</translation>
    </message>
    <message>
        <source>The keys in %1 clash with the defaults; all the players&apos; keys are the defaults.</source>
        <translation>Les touches de %1 entrent en conflit avec celles par défaut ; tous les joueurs reprennent les touches par défaut.</translation>
    </message>
    <message>
        <source>The keys could not be saved to %1.</source>
        <translation>Les touches n&apos;ont pas pu être enregistrées dans %1.</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>Gauche</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>Droite</translation>
    </message>
    <message>
        <source>Fire</source>
        <translation>Tir</translation>
    </message>
    <message>
        <source>Thrust</source>
        <translation>Poussée</translation>
    </message>
    <message>
        <source>Hyperspace</source>
        <translation>Hyperespace</translation>
    </message>
    <message>
        <source>%1 is already player %2&apos;s %3 key.</source>
        <translation>%1 est déjà la touche « %3 » du joueur %2.</translation>
    </message>
    <message>
        <source>%1 cannot be read; the players&apos; keys are the defaults.</source>
        <translation>%1 est illisible ; les joueurs reprennent les touches par défaut.</translation>
    </message>
    <message>
        <source>%1 is damaged; the players&apos; keys are the defaults.</source>
        <translation>%1 est endommagé ; les joueurs reprennent les touches par défaut.</translation>
    </message>
    <message>
        <source>%1 is damaged and could not be replaced.</source>
        <translation>%1 est endommagé et n&apos;a pas pu être remplacé.</translation>
    </message>
    <message>
        <source>%1 was damaged; it is kept as %2</source>
        <translation>%1 était endommagé ; il est gardé sous le nom %2</translation>
    </message>
    <message>
        <source>shows the network overlay</source>
        <translation>affiche l&apos;affichage réseau</translation>
    </message>
    <message>
        <source>shows the high scores</source>
        <translation>affiche les meilleurs scores</translation>
    </message>
    <message>
        <source>opens Play online</source>
        <translation>ouvre « Jouer en ligne »</translation>
    </message>
    <message>
        <source>opens the New game dialog</source>
        <translation>ouvre la boîte « Nouvelle partie »</translation>
    </message>
    <message>
        <source>%1 %2, so it cannot be a player&apos;s key.</source>
        <translation>%1 %2 et ne peut donc pas être la touche d&apos;un joueur.</translation>
    </message>
    <message>
        <source>: %1 %2; the default is used.</source>
        <translation> : %1 %2 ; la valeur par défaut s&apos;applique.</translation>
    </message>
    <message>
        <source>: %1 is on another action already; the default is used.</source>
        <translation> : %1 est déjà attribuée à une autre action ; la valeur par défaut s&apos;applique.</translation>
    </message>
</context>
<context>
    <name>TNetOverlay</name>
    <message>
        <source>direct</source>
        <translation>directe</translation>
    </message>
    <message>
        <source>port opened by the router</source>
        <translation>port ouvert par le routeur</translation>
    </message>
    <message>
        <source>hole punched</source>
        <translation>hole punching</translation>
    </message>
    <message>
        <source>relayed</source>
        <translation>relayée</translation>
    </message>
    <message>
        <source>Round trip: %1 ms</source>
        <translation>Aller-retour : %1 ms</translation>
    </message>
    <message>
        <source>Loss: %1 %</source>
        <translation>Pertes : %1 %</translation>
    </message>
    <message>
        <source>Rollback (last second): %1 mean, %2 most frames</source>
        <translation>Retours en arrière (dernière seconde) : %1 en moyenne, %2 images au plus</translation>
    </message>
    <message>
        <source>Frame advantage: %1</source>
        <translation>Avance en images : %1</translation>
    </message>
    <message>
        <source>Input delay: %1</source>
        <translation>Délai des touches : %1</translation>
    </message>
    <message>
        <source>Connection: %1</source>
        <translation>Connexion : %1</translation>
    </message>
    <message>
        <source>The network overlay setting could not be saved to %1.</source>
        <translation>Le réglage de l&apos;affichage réseau n&apos;a pas pu être enregistré dans %1.</translation>
    </message>
</context>
<context>
    <name>TNetSession</name>
    <message>
        <source>The two games went different ways and were stopped.</source>
        <translation>Les deux parties ont divergé et ont été arrêtées.</translation>
    </message>
    <message>
        <source>You left the game.</source>
        <translation>Vous avez quitté la partie.</translation>
    </message>
    <message>
        <source>The host did not accept the join code.</source>
        <translation>L&apos;hôte n&apos;a pas accepté le code.</translation>
    </message>
    <message>
        <source>The host plays another version of Zarnok.</source>
        <translation>L&apos;hôte joue avec une autre version de Zarnok.</translation>
    </message>
    <message>
        <source>The host&apos;s game has other rules (its rock outlines or tables differ).</source>
        <translation>Le jeu de l&apos;hôte a d&apos;autres règles (ses contours de rochers ou ses tables diffèrent).</translation>
    </message>
    <message>
        <source>The host is already playing with someone else.</source>
        <translation>L&apos;hôte joue déjà avec quelqu&apos;un d&apos;autre.</translation>
    </message>
    <message>
        <source>The host refused to play.</source>
        <translation>L&apos;hôte a refusé de jouer.</translation>
    </message>
    <message>
        <source>The other player left the game.</source>
        <translation>L&apos;autre joueur a quitté la partie.</translation>
    </message>
    <message>
        <source>The game is over.</source>
        <translation>La partie est finie.</translation>
    </message>
    <message>
        <source>The host&apos;s address could not be found.</source>
        <translation>L&apos;adresse de l&apos;hôte est introuvable.</translation>
    </message>
    <message>
        <source>No game answered at that address.</source>
        <translation>Aucun jeu n&apos;a répondu à cette adresse.</translation>
    </message>
    <message>
        <source>The other game sent too many messages that are not Zarnok&apos;s and was disconnected.</source>
        <translation>L&apos;autre jeu a envoyé trop de messages qui ne sont pas de Zarnok et a été déconnecté.</translation>
    </message>
    <message>
        <source>(Frame %1: checksum %2 here, %3 on the other machine.)</source>
        <translation>(Image %1 : somme de contrôle %2 ici, %3 sur l&apos;autre machine.)</translation>
    </message>
    <message>
        <source>The connection to the other game was lost: this computer did not run the game for %1 seconds, and the other game stopped waiting for it.</source>
        <translation>La connexion avec l&apos;autre jeu est perdue : cet ordinateur n&apos;a pas fait tourner le jeu pendant %1 secondes, et l&apos;autre jeu a cessé de l&apos;attendre.</translation>
    </message>
    <message>
        <source>The connection to the other game was lost: nothing came from it for %1 seconds.</source>
        <translation>La connexion avec l&apos;autre jeu est perdue : rien n&apos;en est venu pendant %1 secondes.</translation>
    </message>
    <message>
        <source>The connection to the other game was lost: nothing this game sent got through for %1 seconds.</source>
        <translation>La connexion avec l&apos;autre jeu est perdue : rien de ce que ce jeu a envoyé n&apos;est passé pendant %1 secondes.</translation>
    </message>
    <message>
        <source>The other player does not want to play again.</source>
        <translation>L&apos;autre joueur ne veut pas rejouer.</translation>
    </message>
    <message>
        <source>The host lets no one in from this address for now, after too many wrong join codes from it: try again in %1 s.</source>
        <translation>L&apos;hôte ne laisse pour l&apos;instant entrer personne depuis cette adresse, après trop de mauvais codes venus d&apos;elle : réessayez dans %1 s.</translation>
    </message>
    <message>
        <source>A join code has only the letters and digits the host&apos;s game shows: never 0, 1, I, L or O, which would be taken for others.</source>
        <translation>Un code n&apos;a que les lettres et chiffres que montre le jeu de l&apos;hôte : jamais 0, 1, I, L ou O, qu&apos;on prendrait pour d&apos;autres.</translation>
    </message>
    <message>
        <source>A join code is the six letters and digits the host&apos;s game shows.</source>
        <translation>Un code, ce sont les six lettres et chiffres que montre le jeu de l&apos;hôte.</translation>
    </message>
</context>
<context>
    <name>TNewGameDialog</name>
    <message>
        <source>New game</source>
        <translation>Nouvelle partie</translation>
    </message>
    <message>
        <source>A player (keyboard or pad)</source>
        <translation>Un joueur (clavier ou manette)</translation>
    </message>
    <message>
        <source>The computer, easy</source>
        <translation>L&apos;ordinateur, facile</translation>
    </message>
    <message>
        <source>The computer, medium</source>
        <translation>L&apos;ordinateur, moyen</translation>
    </message>
    <message>
        <source>The computer, hard</source>
        <translation>L&apos;ordinateur, difficile</translation>
    </message>
    <message>
        <source>Nobody</source>
        <translation>Personne</translation>
    </message>
    <message>
        <source>Ship %1:</source>
        <translation>Vaisseau %1 :</translation>
    </message>
    <message>
        <source>At least one ship must be flown.</source>
        <translation>Au moins un vaisseau doit être piloté.</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Commencer</translation>
    </message>
</context>
<context>
    <name>TOnlineDialog</name>
    <message>
        <source>From another network the other player gets in through a port the host&apos;s router opened, a hole punched with a STUN server&apos;s help, or a port forwarded by hand (see the online page of the manual).</source>
        <translation>Depuis un autre réseau, l&apos;autre joueur entre par un port que le routeur de l&apos;hôte a ouvert, par un trou percé avec l&apos;aide d&apos;un serveur STUN ou par un port redirigé à la main (voir la page du manuel sur le jeu en ligne).</translation>
    </message>
    <message>
        <source>Play online</source>
        <translation>Jouer en ligne</translation>
    </message>
    <message>
        <source>&amp;Host a game (you are player 1)</source>
        <translation>&amp;Ouvrir une partie (vous êtes le joueur 1)</translation>
    </message>
    <message>
        <source>&amp;Join a game (you are player 2)</source>
        <translation>&amp;Rejoindre une partie (vous êtes le joueur 2)</translation>
    </message>
    <message>
        <source> frames</source>
        <translation> images</translation>
    </message>
    <message>
        <source>the host&apos;s six characters</source>
        <translation>les six caractères de l&apos;hôte</translation>
    </message>
    <message>
        <source>Port to host on:</source>
        <translation>Port de la partie :</translation>
    </message>
    <message>
        <source>Input delay:</source>
        <translation>Délai d&apos;entrée :</translation>
    </message>
    <message>
        <source>Host&apos;s address:</source>
        <translation>Adresse de l&apos;hôte :</translation>
    </message>
    <message>
        <source>Join code:</source>
        <translation>Code :</translation>
    </message>
    <message>
        <source>&amp;Start</source>
        <translation>&amp;Commencer</translation>
    </message>
    <message>
        <source>Tell the other player this code. Waiting on port %1 for them to join...</source>
        <translation>Donnez ce code à l&apos;autre joueur. En attente sur le port %1...</translation>
    </message>
    <message>
        <source>The host&apos;s address should be a name or an address, perhaps with :port.</source>
        <translation>L&apos;adresse de l&apos;hôte doit être un nom ou une adresse, éventuellement avec :port.</translation>
    </message>
    <message>
        <source>Joining %1, port %2...</source>
        <translation>Connexion à %1, port %2...</translation>
    </message>
    <message>
        <source>How long a key takes to act, for both players: more gives fewer corrections on a slow line, less feels quicker. Automatic: about the time a message takes one way, measured when the other player joins.</source>
        <translation>Le temps qu&apos;une touche met à agir, pour les deux joueurs : plus donne moins de corrections sur une ligne lente, moins paraît plus vif. Automatique : à peu près le temps qu&apos;un message met dans un sens, mesuré quand l&apos;autre joueur rejoint.</translation>
    </message>
    <message>
        <source>host, host:port or the invitation (zarnok:...)</source>
        <translation>machine, machine:port ou l&apos;invitation (zarnok:...)</translation>
    </message>
    <message>
        <source>Joining the game of the invitation...</source>
        <translation>Connexion à la partie de l&apos;invitation...</translation>
    </message>
    <message>
        <source>Automatic</source>
        <translation>Automatique</translation>
    </message>
    <message>
        <source>Joining %1, port %2 (try %3)...</source>
        <translation>Connexion à %1, port %2 (essai %3)...</translation>
    </message>
    <message>
        <source>Nothing answers at %1, port %2 yet. Trying again (try %3)...</source>
        <translation>Rien ne répond encore à %1, port %2. Nouvel essai (essai %3)...</translation>
    </message>
    <message>
        <source>&amp;Relay...</source>
        <translation>&amp;Relais...</translation>
    </message>
    <message>
        <source>The TURN server that relays the game where no router lets it through</source>
        <translation>Le serveur TURN qui relaie la partie là où aucun routeur ne la laisse passer</translation>
    </message>
    <message>
        <source>The host offers a relay, but none is set here: name the same TURN server (Relay...) to go through it where nothing else gets through.</source>
        <translation>L&apos;hôte offre un relais, mais aucun n&apos;est réglé ici : nommez le même serveur TURN (Relais...) pour passer par lui là où rien d&apos;autre ne passe.</translation>
    </message>
    <message>
        <source>a wrong code from %1</source>
        <translation>un code erroné venant de %1</translation>
    </message>
    <message>
        <source> (%1 from there so far)</source>
        <translation> (%1 de là jusqu’ici)</translation>
    </message>
    <message>
        <source>; %1 more not shown</source>
        <translation>; %1 autres non affichés</translation>
    </message>
    <message>
        <source>, not let in for %1 s</source>
        <translation>, refusé pendant %1 s</translation>
    </message>
</context>
<context>
    <name>TPadHost</name>
    <message>
        <source>Pad connected: choose it in Controls (F1)</source>
        <translation>Manette branchée : choisissez-la dans les commandes (F1)</translation>
    </message>
    <message>
        <source>Player %1&apos;s pad is back</source>
        <translation>La manette du joueur %1 est revenue</translation>
    </message>
    <message>
        <source>Player %1&apos;s pad was unplugged</source>
        <translation>La manette du joueur %1 a été débranchée</translation>
    </message>
</context>
<context>
    <name>TPadInput</name>
    <message>
        <source>Back</source>
        <translation>Retour</translation>
    </message>
    <message>
        <source>Guide</source>
        <translation>Guide</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>L stick</source>
        <translation>Stick gauche</translation>
    </message>
    <message>
        <source>R stick</source>
        <translation>Stick droit</translation>
    </message>
    <message>
        <source>L shoulder</source>
        <translation>Gâchette haute gauche</translation>
    </message>
    <message>
        <source>R shoulder</source>
        <translation>Gâchette haute droite</translation>
    </message>
    <message>
        <source>D-pad up</source>
        <translation>Croix haut</translation>
    </message>
    <message>
        <source>D-pad down</source>
        <translation>Croix bas</translation>
    </message>
    <message>
        <source>D-pad left</source>
        <translation>Croix gauche</translation>
    </message>
    <message>
        <source>D-pad right</source>
        <translation>Croix droite</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Partage</translation>
    </message>
    <message>
        <source>Paddle 1</source>
        <translation>Palette 1</translation>
    </message>
    <message>
        <source>Paddle 2</source>
        <translation>Palette 2</translation>
    </message>
    <message>
        <source>Paddle 3</source>
        <translation>Palette 3</translation>
    </message>
    <message>
        <source>Paddle 4</source>
        <translation>Palette 4</translation>
    </message>
    <message>
        <source>Touchpad</source>
        <translation>Pavé tactile</translation>
    </message>
</context>
<context>
    <name>TPlayerControls</name>
    <message>
        <source>Player %1</source>
        <translation>Joueur %1</translation>
    </message>
    <message>
        <source>Press a button...</source>
        <translation>Appuyez sur un bouton...</translation>
    </message>
    <message>
        <source>Press a key...</source>
        <translation>Appuyez sur une touche...</translation>
    </message>
</context>
<context>
    <name>TPortMapping</name>
    <message>
        <source>the router let the mapping go</source>
        <translation>le routeur a abandonné la redirection</translation>
    </message>
    <message>
        <source>the router is itself behind another router</source>
        <translation>le routeur est lui-même derrière un autre routeur</translation>
    </message>
    <message>
        <source>no router answered UPnP, NAT-PMP or PCP with a mapping</source>
        <translation>aucun routeur n&apos;a répondu à UPnP, NAT-PMP ou PCP par une redirection</translation>
    </message>
    <message>
        <source>no router was found on the network</source>
        <translation>aucun routeur n&apos;a été trouvé sur le réseau</translation>
    </message>
</context>
<context>
    <name>TRelayDialog</name>
    <message>
        <source>The settings file could not be made private, so the password was not kept.</source>
        <translation>Le fichier de réglages n&apos;a pas pu être rendu privé, le mot de passe n&apos;a donc pas été gardé.</translation>
    </message>
    <message>
        <source>The settings file did not take the relay.</source>
        <translation>Le fichier de réglages n&apos;a pas pris le relais.</translation>
    </message>
    <message>
        <source>The relay %1 cannot be used: %2</source>
        <translation>Le relais %1 ne peut pas servir : %2</translation>
    </message>
    <message>
        <source>it needs a user name and a password.</source>
        <translation>il lui faut un nom d&apos;utilisateur et un mot de passe.</translation>
    </message>
    <message>
        <source>Relay (TURN server)</source>
        <translation>Relais (serveur TURN)</translation>
    </message>
    <message>
        <source>Where no router lets the two games through, a TURN server relays them. Both players name the same one; whoever runs it gives the user name and password.</source>
        <translation>Là où aucun routeur ne laisse passer les deux parties, un serveur TURN les relaie. Les deux joueurs nomment le même ; celui qui le fait tourner donne le nom d&apos;utilisateur et le mot de passe.</translation>
    </message>
    <message>
        <source>turn.example.org:3478 (none: no relay)</source>
        <translation>turn.example.org:3478 (aucun : pas de relais)</translation>
    </message>
    <message>
        <source>(kept: type to change)</source>
        <translation>(gardé : tapez pour changer)</translation>
    </message>
    <message>
        <source>&amp;Server:</source>
        <translation>&amp;Serveur :</translation>
    </message>
    <message>
        <source>&amp;User name:</source>
        <translation>Nom d&apos;&amp;utilisateur :</translation>
    </message>
    <message>
        <source>&amp;Password:</source>
        <translation>&amp;Mot de passe :</translation>
    </message>
    <message>
        <source>The server should be a name or an address, perhaps with :port.</source>
        <translation>Le serveur doit être un nom ou une adresse, éventuellement avec :port.</translation>
    </message>
</context>
<context>
    <name>TRollover</name>
    <message>
        <source> and </source>
        <translation> et </translation>
    </message>
    <message>
        <source>This keyboard reports all six keys together: these keys suit two players.</source>
        <translation>Ce clavier signale les six touches ensemble : ces touches conviennent à deux joueurs.</translation>
    </message>
    <message>
        <source>Player 1: hold %1. Player 2: hold %2. All at once, then let go.</source>
        <translation>Joueur 1 : tenez %1. Joueur 2 : tenez %2. Toutes ensemble, puis relâchez.</translation>
    </message>
    <message>
        <source>This keyboard cannot report %1 while %2 %3 held: choose other keys for one player.</source>
        <translation>Ce clavier ne peut pas signaler %1 tant que %2 %3 tenue(s) : choisissez d&apos;autres touches pour un joueur.</translation>
    </message>
</context>
<context>
    <name>TShmPresenter</name>
    <message>
        <source>the X server answered error %1 to request %2.%3</source>
        <translation>le serveur X a répondu par l&apos;erreur %1 à la requête %2.%3</translation>
    </message>
    <message>
        <source>no shared memory could be had: %1</source>
        <translation>aucune mémoire partagée n&apos;a pu être obtenue : %1</translation>
    </message>
    <message>
        <source>the X server cannot share memory with this program (a display on another machine?); %1</source>
        <translation>le serveur X ne peut pas partager de mémoire avec ce programme (un affichage sur une autre machine ?) ; %1</translation>
    </message>
    <message>
        <source>the game&apos;s window is not on the display this program reached</source>
        <translation>la fenêtre du jeu n&apos;est pas sur l&apos;affichage que ce programme a atteint</translation>
    </message>
    <message>
        <source>the window&apos;s pixels are not 32-bit RGB (depth %1)</source>
        <translation>les pixels de la fenêtre ne sont pas en RVB 32 bits (profondeur %1)</translation>
    </message>
    <message>
        <source>there is no board</source>
        <translation>il n&apos;y a pas de plateau</translation>
    </message>
    <message>
        <source>the platform is %1, not X11</source>
        <translation>la plateforme est %1, pas X11</translation>
    </message>
    <message>
        <source>the window is not on an X display yet</source>
        <translation>la fenêtre n&apos;est encore sur aucun affichage X</translation>
    </message>
    <message>
        <source>the X display could not be reached a second time</source>
        <translation>l&apos;affichage X n&apos;a pas pu être atteint une seconde fois</translation>
    </message>
    <message>
        <source>$DISPLAY is not the display the window is on</source>
        <translation>$DISPLAY n&apos;est pas l&apos;affichage où se trouve la fenêtre</translation>
    </message>
    <message>
        <source>the X server has no MIT-SHM</source>
        <translation>le serveur X n&apos;a pas MIT-SHM</translation>
    </message>
    <message>
        <source>the board is painted through Qt from now on: %1</source>
        <translation>le plateau est désormais dessiné par Qt : %1</translation>
    </message>
    <message>
        <source>the connection to the X server broke</source>
        <translation>la connexion au serveur X a été rompue</translation>
    </message>
</context>
<context>
    <name>TSoundControl</name>
    <message>
        <source>Muted (M)</source>
        <translation>Son coupé (M)</translation>
    </message>
    <message>
        <source>Sound</source>
        <translation>Son</translation>
    </message>
    <message>
        <source>Mute</source>
        <translation>Couper le son</translation>
    </message>
    <message>
        <source>Volume %1 %</source>
        <translation>Volume %1 %</translation>
    </message>
</context>
<context>
    <name>TStun</name>
    <message>
        <source>The STUN server did not answer.</source>
        <translation>Le serveur STUN n&apos;a pas répondu.</translation>
    </message>
    <message>
        <source>The STUN server refused to answer.</source>
        <translation>Le serveur STUN a refusé de répondre.</translation>
    </message>
    <message>
        <source>Its port is not a number from 1 to 65535.</source>
        <translation>Son port n&apos;est pas un nombre de 1 à 65535.</translation>
    </message>
    <message>
        <source>Its name may only hold letters, digits, dots and dashes (and :port).</source>
        <translation>Son nom ne peut contenir que des lettres, des chiffres, des points et des tirets (et :port).</translation>
    </message>
    <message>
        <source>It could not be found.</source>
        <translation>Il est introuvable.</translation>
    </message>
</context>
<context>
    <name>TTurn</name>
    <message>
        <source>The relay (TURN server) did not answer.</source>
        <translation>Le relais (serveur TURN) n&apos;a pas répondu.</translation>
    </message>
    <message>
        <source>The relay (TURN server) stopped answering.</source>
        <translation>Le relais (serveur TURN) ne répond plus.</translation>
    </message>
    <message>
        <source>The relay (TURN server) let the allocation go.</source>
        <translation>Le relais (serveur TURN) a laissé tomber l&apos;allocation.</translation>
    </message>
    <message>
        <source>The relay (TURN server) refused the user name or password.</source>
        <translation>Le relais (serveur TURN) a refusé le nom d&apos;utilisateur ou le mot de passe.</translation>
    </message>
    <message>
        <source>The relay (TURN server) sent us to another server, which the game does not follow.</source>
        <translation>Le relais (serveur TURN) nous a envoyés vers un autre serveur, que le jeu ne suit pas.</translation>
    </message>
    <message>
        <source>The relay (TURN server) forbids relaying to the other player.</source>
        <translation>Le relais (serveur TURN) interdit de relayer vers l&apos;autre joueur.</translation>
    </message>
    <message>
        <source>The relay (TURN server) has no room for another allocation.</source>
        <translation>Le relais (serveur TURN) n&apos;a pas de place pour une autre allocation.</translation>
    </message>
    <message>
        <source>The relay (TURN server) refused the request.</source>
        <translation>Le relais (serveur TURN) a refusé la demande.</translation>
    </message>
    <message>
        <source>The relay (TURN server) offers only IPv6.</source>
        <translation>Le relais (serveur TURN) n&apos;offre que l&apos;IPv6.</translation>
    </message>
    <message>
        <source>The relay (TURN server) gave a broken answer.</source>
        <translation>Le relais (serveur TURN) a donné une réponse cassée.</translation>
    </message>
    <message>
        <source>No socket could be had on the loopback for the relay.</source>
        <translation>Aucune socket n&apos;a pu être obtenue sur la boucle locale pour le relais.</translation>
    </message>
    <message>
        <source>No STUN or TURN server is set, so from another network the other player gets in only through a port opened on the host&apos;s router. Name a STUN server (StunServer in [Online] of zarnok.ini, or --stun) to punch a hole through two home routers, and a TURN server (TurnServer and TurnUser, with the password in TurnPassword or a file given to --turn-password-file) to relay the game where nothing else gets through.</source>
        <translation>Aucun serveur STUN ou TURN n&apos;est réglé : depuis un autre réseau, l&apos;autre joueur n&apos;entre donc que par un port ouvert sur le routeur de l&apos;hôte. Nommez un serveur STUN (StunServer dans [Online] de zarnok.ini, ou --stun) pour percer un trou à travers deux routeurs domestiques, et un serveur TURN (TurnServer et TurnUser, avec le mot de passe dans TurnPassword ou dans un fichier donné à --turn-password-file) pour relayer la partie là où rien d&apos;autre ne passe.</translation>
    </message>
    <message>
        <source>The TURN password file cannot be read.</source>
        <translation>Le fichier du mot de passe TURN ne peut pas être lu.</translation>
    </message>
    <message>
        <source>The TURN password file holds no password on its first line.</source>
        <translation>Le fichier du mot de passe TURN ne contient pas de mot de passe sur sa première ligne.</translation>
    </message>
</context>
<context>
    <name>TViewMode</name>
    <message>
        <source>The window&apos;s size could not be saved to %1.</source>
        <translation>La taille de la fenêtre n&apos;a pas pu être enregistrée dans %1.</translation>
    </message>
    <message>
        <source>Keep the shape</source>
        <translation>Garder les proportions</translation>
    </message>
    <message>
        <source>Whole pixels</source>
        <translation>Pixels entiers</translation>
    </message>
    <message>
        <source>Stretch to the window</source>
        <translation>Étirer à la fenêtre</translation>
    </message>
    <message>
        <source>[View] Mode=%1 is not a view; the board is stretched to the window.</source>
        <translation>[View] Mode=%1 n&apos;est pas un affichage ; le plateau est étiré à la fenêtre.</translation>
    </message>
    <message>
        <source>The view could not be saved to %1.</source>
        <translation>L&apos;affichage n&apos;a pas pu être enregistré dans %1.</translation>
    </message>
</context>
<context>
    <name>TWinGPaintBox</name>
    <message>
        <source>the frame-buffer plug-in %1 could not be loaded from %2 (the only place it is looked for): %3</source>
        <translation>le module de tampon d&apos;image %1 n&apos;a pas pu être chargé depuis %2 (le seul endroit où il est cherché) : %3</translation>
    </message>
    <message>
        <source>Unable to load WING library</source>
        <translation>Impossible de charger la bibliothèque WING</translation>
    </message>
</context>
<context>
    <name>TfrmAboutWinG</name>
    <message>
        <source>About Glintwork</source>
        <translation>À propos de Glintwork</translation>
    </message>
    <message>
        <source>Glintwork - a sprite toolkit for 256-colour games

Zarnok is drawn with Glintwork, a small toolkit for fast animation in an 8-bit frame buffer.

- The paint box composes every frame off screen, one byte per pixel, through an identity palette, and copies it to the window 50 times a second.

- Sprites keep their own position, speed and drawing order; the paint box draws and moves every one of them in each frame, wrapping them round the edges of the playfield.

- Outlines are turned by table lookup, never by evaluating a sine while the game runs; lines are clipped once and then drawn as plain byte stores.

- Pictures are 256-colour bitmaps, drawn with a transparent colour.

- A high-resolution timer library keeps the frames on an exact beat.

Player 1: A and S turn, Z thrusts, X fires, Escape jumps through hyperspace.
Player 2: K and L turn, Shift thrusts, Control fires, F12 jumps.

Shoot the rocks, beware of the saucers, and good luck!</source>
        <translation>Glintwork - une boîte à outils de sprites pour jeux en 256 couleurs

Zarnok est dessiné avec Glintwork, une petite boîte à outils pour l&apos;animation rapide dans un tampon d&apos;image 8 bits.

- La zone de dessin compose chaque image hors écran, un octet par pixel, à travers une palette identité, et la copie dans la fenêtre 50 fois par seconde.

- Les sprites gardent leur position, leur vitesse et leur ordre de dessin ; la zone de dessin les dessine et les déplace tous à chaque image, en les faisant passer d&apos;un bord du terrain à l&apos;autre.

- Les contours tournent par consultation de tables, jamais en calculant un sinus pendant le jeu ; les lignes sont découpées une fois puis tracées octet par octet.

- Les images sont des bitmaps en 256 couleurs, dessinées avec une couleur transparente.

- Une bibliothèque de minuterie haute résolution garde les images sur un rythme exact.

Joueur 1 : A et S tournent, Z pousse, X tire, Échap saute dans l&apos;hyperespace.
Joueur 2 : K et L tournent, Maj pousse, Ctrl tire, F12 saute.

Tirez sur les rochers, méfiez-vous des soucoupes, et bonne chance !</translation>
    </message>
    <message>
        <source>Controls...</source>
        <translation>Commandes...</translation>
    </message>
    <message>
        <source>Files...</source>
        <translation>Fichiers...</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Files</source>
        <translation>Fichiers</translation>
    </message>
    <message>
        <source>High score gallery:
%1

Keys, view and sound:
%2

Records of games (replays):
%3</source>
        <translation>Tableau des scores :
%1

Touches, affichage et son :
%2

Enregistrements des parties :
%3</translation>
    </message>
</context>
<context>
    <name>TfrmControls</name>
    <message>
        <source>Controls</source>
        <translation>Commandes</translation>
    </message>
    <message>
        <source>Both players at once</source>
        <translation>Les deux joueurs ensemble</translation>
    </message>
    <message>
        <source>Test together</source>
        <translation>Tester ensemble</translation>
    </message>
    <message>
        <source>Use the suggested keys</source>
        <translation>Prendre les touches suggérées</translation>
    </message>
    <message>
        <source>Restore defaults</source>
        <translation>Valeurs par défaut</translation>
    </message>
    <message>
        <source>Player %1&apos;s %2 is now %3.</source>
        <translation>« %2 » du joueur %1 est maintenant %3.</translation>
    </message>
    <message>
        <source>The keys the game was designed with are back.</source>
        <translation>Les touches d&apos;origine du jeu sont revenues.</translation>
    </message>
    <message>
        <source>The test was stopped.</source>
        <translation>Le test a été arrêté.</translation>
    </message>
    <message>
        <source>Testing...</source>
        <translation>Test en cours...</translation>
    </message>
    <message>
        <source>The suggested keys are in place: test them together.</source>
        <translation>Les touches suggérées sont en place : testez-les ensemble.</translation>
    </message>
    <message>
        <source>Keyboard</source>
        <translation>Clavier</translation>
    </message>
    <message>
        <source>Player %1 plays on the keyboard.</source>
        <translation>Le joueur %1 joue au clavier.</translation>
    </message>
    <message>
        <source>Player %1 plays on %2.</source>
        <translation>Le joueur %1 joue sur %2.</translation>
    </message>
    <message>
        <source>The pads could not be saved in %1.</source>
        <translation>Les manettes n&apos;ont pas pu être enregistrées dans %1.</translation>
    </message>
    <message>
        <source>Test together checks that this keyboard can report both players&apos; keys held at the same time.</source>
        <translation>Tester ensemble vérifie que ce clavier signale les touches des deux joueurs tenues en même temps.</translation>
    </message>
    <message>
        <source>%1 is player %2&apos;s %3 button.</source>
        <translation>%1 est le bouton « %3 » du joueur %2.</translation>
    </message>
    <message>
        <source>Press the button on %1 for player %2&apos;s %3 (Escape or a click cancels).</source>
        <translation>Appuyez sur le bouton de %1 pour « %3 » du joueur %2 (Échap ou un clic annule).</translation>
    </message>
    <message>
        <source>Press the key for player %1&apos;s %2 (a click cancels).</source>
        <translation>Appuyez sur la touche pour « %2 » du joueur %1 (un clic annule).</translation>
    </message>
    <message>
        <source>%1 (not connected)</source>
        <translation>%1 (non branchée)</translation>
    </message>
    <message>
        <source>%1 pauses the game: press another button for player %2&apos;s %3 (Escape or a click cancels).</source>
        <translation>%1 met le jeu en pause : appuyez sur un autre bouton pour « %3 » du joueur %2 (Échap ou un clic annule).</translation>
    </message>
    <message>
        <source>A pair of key sets that avoids those keys together: player 1 %1; player 2 %2.</source>
        <translation>Deux jeux de touches qui évitent d&apos;avoir ces touches ensemble : joueur 1 %1 ; joueur 2 %2.</translation>
    </message>
    <message>
        <source>Input</source>
        <translation>Périphérique</translation>
    </message>
</context>
<context>
    <name>TfrmMain</name>
    <message>
        <source>, port opened by the router</source>
        <translation>, port ouvert par le routeur</translation>
    </message>
    <message>
        <source>Run-ahead is off: a frame with it takes more than a third of the %1 ms between frames on this machine.</source>
        <translation>L&apos;image en avance est désactivée : une image avec elle prend plus du tiers des %1 ms entre deux images sur cette machine.</translation>
    </message>
    <message>
        <source>Show a frame ahead</source>
        <translation>Afficher une image en avance</translation>
    </message>
    <message>
        <source>Zarnok</source>
        <translation>Zarnok</translation>
    </message>
    <message>
        <source>Player 1</source>
        <translation>Joueur 1</translation>
    </message>
    <message>
        <source>Score</source>
        <translation>Score</translation>
    </message>
    <message>
        <source>0</source>
        <translation>0</translation>
    </message>
    <message>
        <source>Ships</source>
        <translation>Vaisseaux</translation>
    </message>
    <message>
        <source>3</source>
        <translation>3</translation>
    </message>
    <message>
        <source>A = Left</source>
        <translation>A = Gauche</translation>
    </message>
    <message>
        <source>S = Right</source>
        <translation>S = Droite</translation>
    </message>
    <message>
        <source>Z = Thrust</source>
        <translation>Z = Poussée</translation>
    </message>
    <message>
        <source>X = Fire</source>
        <translation>X = Tir</translation>
    </message>
    <message>
        <source>ESC = Hyperspace</source>
        <translation>ÉCHAP = Hyperespace</translation>
    </message>
    <message>
        <source>Player 2</source>
        <translation>Joueur 2</translation>
    </message>
    <message>
        <source>K = Left</source>
        <translation>K = Gauche</translation>
    </message>
    <message>
        <source>L = Right</source>
        <translation>L = Droite</translation>
    </message>
    <message>
        <source>Shift = Thrust</source>
        <translation>Maj = Poussée</translation>
    </message>
    <message>
        <source>Control = Fire</source>
        <translation>Ctrl = Tir</translation>
    </message>
    <message>
        <source>F12 = Hyperspace</source>
        <translation>F12 = Hyperespace</translation>
    </message>
    <message>
        <source>Get Ready for Wave %1</source>
        <translation>Préparez-vous pour la vague %1</translation>
    </message>
    <message>
        <source>Zarnok - Velmora Edition - Wave %1</source>
        <translation>Zarnok - Velmora Edition - Vague %1</translation>
    </message>
    <message>
        <source>* * G A M E   O V E R * *</source>
        <translation>* * P A R T I E   T E R M I N É E * *</translation>
    </message>
    <message>
        <source>Play Again?</source>
        <translation>Rejouer ?</translation>
    </message>
    <message>
        <source>End this game?</source>
        <translation>Terminer cette partie ?</translation>
    </message>
    <message>
        <source>High Scores</source>
        <translation>Meilleurs scores</translation>
    </message>
    <message>
        <source>The scores are in the gallery, but the record of this game was not kept:
%1</source>
        <translation>Les scores sont dans le tableau, mais l&apos;enregistrement de cette partie n&apos;a pas été gardé :
%1</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Paused</source>
        <translation>En pause</translation>
    </message>
    <message>
        <source>Going on in %1...</source>
        <translation>Reprise dans %1...</translation>
    </message>
    <message>
        <source>Player %1 is ready</source>
        <translation>Le joueur %1 est prêt</translation>
    </message>
    <message>
        <source>Player %1: press %2 when ready</source>
        <translation>Joueur %1 : appuyez sur %2 une fois prêt</translation>
    </message>
    <message>
        <source>or P to play on at once</source>
        <translation>ou P pour reprendre tout de suite</translation>
    </message>
    <message>
        <source>P plays on</source>
        <translation>P reprend la partie</translation>
    </message>
    <message>
        <source>Controls...</source>
        <translation>Commandes...</translation>
    </message>
    <message>
        <source>Full screen</source>
        <translation>Plein écran</translation>
    </message>
    <message>
        <source>View</source>
        <translation>Affichage</translation>
    </message>
    <message>
        <source>Play online...</source>
        <translation>Jouer en ligne...</translation>
    </message>
    <message>
        <source>End this game and play online?</source>
        <translation>Terminer cette partie et jouer en ligne ?</translation>
    </message>
    <message>
        <source> - online, player %1, input delay %2</source>
        <translation> - en ligne, joueur %1, délai de saisie %2</translation>
    </message>
    <message>
        <source>Waiting for the other player...</source>
        <translation>En attente de l&apos;autre joueur...</translation>
    </message>
    <message>
        <source>The computer flies player %1&apos;s ship from here on.</source>
        <translation>L&apos;ordinateur pilote désormais le vaisseau du joueur %1.</translation>
    </message>
    <message>
        <source>Nothing has come from it for %1 s; the game ends after %2 s of that.</source>
        <translation>Rien n&apos;en est venu depuis %1 s ; la partie s&apos;arrête après %2 s.</translation>
    </message>
    <message>
        <source>Leave the game with the other player?</source>
        <translation>Quitter la partie avec l&apos;autre joueur ?</translation>
    </message>
    <message>
        <source>Player %1 is setting the controls</source>
        <translation>Le joueur %1 règle les commandes</translation>
    </message>
    <message>
        <source>Player %1 is looking at the gallery</source>
        <translation>Le joueur %1 regarde le tableau des scores</translation>
    </message>
    <message>
        <source>Player %1 is asked whether to leave the game</source>
        <translation>On demande au joueur %1 s&apos;il quitte la partie</translation>
    </message>
    <message>
        <source>Player %1 has a box open</source>
        <translation>Le joueur %1 a une fenêtre ouverte</translation>
    </message>
    <message>
        <source>%1. The game goes on without them in %2 s.</source>
        <translation>%1. La partie continue sans lui dans %2 s.</translation>
    </message>
    <message>
        <source>%1. Their ship idles until they are back.</source>
        <translation>%1. Son vaisseau reste inerte jusqu&apos;à son retour.</translation>
    </message>
    <message>
        <source>Player %1 (online)</source>
        <translation>Joueur %1 (en ligne)</translation>
    </message>
    <message>
        <source>1 normal speed  ·  2 twice as fast  ·  4 four times
Space pauses and goes on  ·  . one frame while paused
H or F1 shows these keys again</source>
        <translation>1 vitesse normale  ·  2 deux fois plus vite  ·  4 quatre fois
Espace met en pause et reprend  ·  . une image en pause
H ou F1 affiche de nouveau ces touches</translation>
    </message>
    <message>
        <source>Zarnok - Replay - Wave %1</source>
        <translation>Zarnok - Rediffusion - Vague %1</translation>
    </message>
    <message>
        <source> - Paused (Space goes on, . plays one frame)</source>
        <translation> - En pause (Espace reprend, . joue une image)</translation>
    </message>
    <message>
        <source>Player %1</source>
        <translation>Joueur %1</translation>
    </message>
    <message>
        <source>The record has played to its end: %1 scored %2, %3 scored %4.</source>
        <translation>L&apos;enregistrement est terminé : %1 a marqué %2, %3 a marqué %4.</translation>
    </message>
    <message>
        <source>There is no record of this game.</source>
        <translation>Il n&apos;y a pas d&apos;enregistrement de cette partie.</translation>
    </message>
    <message>
        <source>The record could not be played.</source>
        <translation>L&apos;enregistrement n&apos;a pas pu être rejoué.</translation>
    </message>
    <message>
        <source>The two games went different ways and were stopped. This machine&apos;s record of the game was kept for diagnosis as %1; the other machine kept its own.</source>
        <translation>Les deux parties ont divergé et ont été arrêtées. L&apos;enregistrement de cette machine a été gardé pour analyse sous %1 ; l&apos;autre machine a gardé le sien.</translation>
    </message>
    <message>
        <source>The two games went different ways and were stopped. This machine&apos;s record of the game was kept for diagnosis as %1; the other machine could not keep its own.</source>
        <translation>Les deux parties ont divergé et ont été arrêtées. L&apos;enregistrement de cette machine a été gardé pour analyse sous %1 ; l&apos;autre machine n&apos;a pas pu garder le sien.</translation>
    </message>
    <message>
        <source>The two games went different ways and were stopped. This machine&apos;s record of the game was kept for diagnosis as %1; the other machine kept its own as %2.</source>
        <translation>Les deux parties ont divergé et ont été arrêtées. L&apos;enregistrement de cette machine a été gardé pour analyse sous %1 ; l&apos;autre machine a gardé le sien sous %2.</translation>
    </message>
    <message>
        <source>Play again online?</source>
        <translation>Rejouer en ligne ?</translation>
    </message>
    <message>
        <source>Waiting for the other player&apos;s answer...</source>
        <translation>En attente de la réponse de l&apos;autre joueur...</translation>
    </message>
    <message>
        <source>New game...</source>
        <translation>Nouvelle partie...</translation>
    </message>
    <message>
        <source>Nobody</source>
        <translation>Personne</translation>
    </message>
    <message>
        <source>, hole punched</source>
        <translation>, trou percé</translation>
    </message>
    <message>
        <source>Ship 1: %1  ·  Ship 2: %2
</source>
        <translation>Vaisseau 1 : %1  ·  Vaisseau 2 : %2
</translation>
    </message>
    <message>
        <source>The record has played to its end: %1 scored %2.</source>
        <translation>L&apos;enregistrement a été joué jusqu&apos;au bout : %1 a marqué %2.</translation>
    </message>
    <message>
        <source>Computer</source>
        <translation>Ordinateur</translation>
    </message>
    <message>
        <source>Network overlay</source>
        <translation>Affichage réseau</translation>
    </message>
    <message>
        <source>, direct</source>
        <translation>, direct</translation>
    </message>
    <message>
        <source>, relayed</source>
        <translation>, relayé</translation>
    </message>
    <message>
        <source>Normal speed</source>
        <translation>Vitesse normale</translation>
    </message>
    <message>
        <source>Twice as fast</source>
        <translation>Deux fois plus vite</translation>
    </message>
    <message>
        <source>Four times as fast</source>
        <translation>Quatre fois plus vite</translation>
    </message>
    <message>
        <source>Pause and go on</source>
        <translation>Pause et reprise</translation>
    </message>
    <message>
        <source>One frame while paused</source>
        <translation>Une image en pause</translation>
    </message>
    <message>
        <source>The replay&apos;s keys</source>
        <translation>Les touches de la rediffusion</translation>
    </message>
    <message>
        <source>Play on against the computer?</source>
        <translation>Continuer la partie contre l&apos;ordinateur ?</translation>
    </message>
    <message>
        <source>The computer&apos;s level for a game played on was not kept in %1.</source>
        <translation>Le niveau de l&apos;ordinateur pour une partie continuée n&apos;a pas pu être enregistré dans %1.</translation>
    </message>
    <message>
        <source>the record of this game was not kept: %1</source>
        <translation>l&apos;enregistrement de cette partie n&apos;a pas été gardé : %1</translation>
    </message>
    <message>
        <source>The game could not be taken back to frame %1, where both machines end it: this machine&apos;s record runs on to frame %2.</source>
        <translation>La partie n&apos;a pas pu être ramenée à l&apos;image %1, où les deux machines la terminent : l&apos;enregistrement de cette machine va jusqu&apos;à l&apos;image %2.</translation>
    </message>
    <message>
        <source>The board is painted through Qt: %1.</source>
        <translation>Le plateau est dessiné par Qt : %1.</translation>
    </message>
</context>
<context>
    <name>TfrmPalette</name>
    <message>
        <source>frmPalette</source>
        <translation>frmPalette</translation>
    </message>
</context>
<context>
    <name>TfrmScores</name>
    <message>
        <source>Player %1</source>
        <translation>Joueur %1</translation>
    </message>
    <message>
        <source>Enter your Name:</source>
        <translation>Entrez votre nom :</translation>
    </message>
    <message>
        <source>Unable to write to %1</source>
        <translation>Impossible d&apos;écrire dans %1</translation>
    </message>
    <message>
        <source>%1   %2   %3</source>
        <translation>%1   %2   %3</translation>
    </message>
    <message>
        <source>Skarnfel High Score Gallery</source>
        <translation>Galerie des records Skarnfel</translation>
    </message>
    <message>
        <source>Score</source>
        <translation>Score</translation>
    </message>
    <message>
        <source>Player</source>
        <translation>Joueur</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
</context>
<context>
    <name>Verify</name>
    <message>
        <source>Seats:    ship 1 %1, ship 2 %2</source>
        <translation>Places :             vaisseau 1 %1, vaisseau 2 %2</translation>
    </message>
    <message>
        <source>          ship %1 played online up to frame %2 (%3:%4), the computer standing in from there</source>
        <translation>                     vaisseau %1 joué en ligne jusqu&apos;à l&apos;image %2 (%3:%4), l&apos;ordinateur le pilote ensuite</translation>
    </message>
    <message>
        <source>(no name)</source>
        <translation>(sans nom)</translation>
    </message>
    <message>
        <source>Record:   %1 (format %2, game version %3)</source>
        <translation>Enregistrement :     %1 (format %2, version du jeu %3)</translation>
    </message>
    <message>
        <source>Players:  %1 %2, %3 %4</source>
        <translation>Joueurs :            %1 %2, %3 %4</translation>
    </message>
    <message>
        <source>Frames:   %1 (%2:%3 of play)</source>
        <translation>Images :             %1 (%2:%3 de jeu)</translation>
    </message>
    <message>
        <source>Replayed: %1, %2</source>
        <translation>Rejoué :             %1, %2</translation>
    </message>
    <message>
        <source>Checksums: every one matched</source>
        <translation>Sommes de contrôle : toutes concordent</translation>
    </message>
    <message>
        <source>Checksums: %1</source>
        <translation>Sommes de contrôle : %1</translation>
    </message>
</context>
<context>
    <name>records</name>
    <message>
        <source>Unable to create %1</source>
        <translation>Impossible de créer %1</translation>
    </message>
    <message>
        <source>Unable to write to %1 (%2)</source>
        <translation>Impossible d&apos;écrire dans %1 (%2)</translation>
    </message>
    <message>
        <source>Every name for a game that started at %1 is taken in %2</source>
        <translation>Tous les noms pour une partie commencée à %1 sont déjà pris dans %2</translation>
    </message>
    <message>
        <source>Unable to read %1</source>
        <translation>Impossible de lire %1</translation>
    </message>
</context>
</TS>
