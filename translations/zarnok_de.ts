<?xml version="1.0" encoding="utf-8"?>
<!-- SPDX-License-Identifier: MIT -->
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>AppSettings</name>
    <message>
        <source>%1 cannot be read (%2); the game&apos;s own settings are the defaults, and the file is left as it is.</source>
        <translation>%1 kann nicht gelesen werden (%2); es gelten die Voreinstellungen des Spiels, und die Datei bleibt, wie sie ist.</translation>
    </message>
    <message>
        <source>%1 is damaged; it is kept as it is as %2, and the settings saved from now on replace it.</source>
        <translation>%1 ist beschädigt; sie wird unverändert als %2 aufbewahrt, und die von jetzt an gespeicherten Einstellungen ersetzen sie.</translation>
    </message>
    <message>
        <source>%1 is damaged, and a copy of it could not be kept: the settings saved from now on replace it.</source>
        <translation>%1 ist beschädigt, und eine Kopie davon konnte nicht aufbewahrt werden: Die von jetzt an gespeicherten Einstellungen ersetzen sie.</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>Never ask the router to open the hosting game&apos;s port (UPnP, NAT-PMP, PCP) in this run, whatever PortMapping in [Online] of zarnok.ini says.</source>
        <translation>In diesem Lauf den Router nie bitten, den Port des eröffneten Spiels zu öffnen (UPnP, NAT-PMP, PCP), was auch immer PortMapping in [Online] von zarnok.ini sagt.</translation>
    </message>
    <message>
        <source>Host a game with another machine on the UDP port PORT (27960 when left out) and show the code to give the other player; you are player 1. The router is asked to open the port (UPnP, NAT-PMP or PCP) unless --no-port-mapping is given.</source>
        <translation>Ein Spiel mit einem anderen Rechner auf dem UDP-Port PORT eröffnen (27960, wenn weggelassen) und den Code zeigen, den der andere Spieler braucht; du bist Spieler 1. Der Router wird gebeten, den Port zu öffnen (UPnP, NAT-PMP oder PCP), außer mit --no-port-mapping.</translation>
    </message>
    <message>
        <source>Show this help and exit.</source>
        <translation>Diese Hilfe zeigen und beenden.</translation>
    </message>
    <message>
        <source>Show the version and exit.</source>
        <translation>Die Version zeigen und beenden.</translation>
    </message>
    <message>
        <source>Play the game recorded in FILE without a window, print its scores and whether every checksum matched; exit status 0 only when the record reproduces its own scores.</source>
        <translation>Das in FILE aufgezeichnete Spiel ohne Fenster abspielen, seine Punkte ausgeben und ob jede Prüfsumme stimmte; Rückgabewert 0 nur, wenn die Aufzeichnung ihre eigenen Punkte ergibt.</translation>
    </message>
    <message>
        <source>The join code the host shows (asked for when left out); with --host, the code to use instead of a fresh one.</source>
        <translation>Der Code, den der Gastgeber zeigt (wird erfragt, wenn weggelassen); mit --host der Code, der statt eines neuen gilt.</translation>
    </message>
    <message>
        <source>The game was closed, the help or the version was shown, or the record checked with --verify reproduced its own scores.</source>
        <translation>Das Spiel wurde geschlossen, die Hilfe oder die Version wurde gezeigt, oder die mit --verify geprüfte Aufzeichnung ergab ihre eigenen Punkte.</translation>
    </message>
    <message>
        <source>No display could be opened, a record could not be read, or the record checked with --verify did not reproduce its own scores.</source>
        <translation>Keine Anzeige ließ sich öffnen, eine Aufzeichnung ließ sich nicht lesen, oder die mit --verify geprüfte Aufzeichnung ergab nicht ihre eigenen Punkte.</translation>
    </message>
    <message>
        <source>The command line could not be used (an unknown option, a missing value, an argument or options that do not go together).</source>
        <translation>Die Befehlszeile war nicht zu gebrauchen (eine unbekannte Option, ein fehlender Wert, ein Argument oder Optionen, die nicht zusammenpassen).</translation>
    </message>
    <message>
        <source>Usage: %1 [options]</source>
        <translation>Aufruf: %1 [Optionen]</translation>
    </message>
    <message>
        <source>Zarnok, a two-player arcade game for one keyboard.</source>
        <translation>Zarnok, ein Arcade-Spiel für zwei Spieler an einer Tastatur.</translation>
    </message>
    <message>
        <source>Options:</source>
        <translation>Optionen:</translation>
    </message>
    <message>
        <source>Exit status:</source>
        <translation>Rückgabewert:</translation>
    </message>
    <message>
        <source>Qt&apos;s standard options (-platform, -display, -style, ...) are accepted too. The keys, the files and the game pads are described in zarnok(6).</source>
        <translation>Die üblichen Optionen von Qt (-platform, -display, -style, ...) gelten auch. Die Tasten, die Dateien und die Gamepads beschreibt zarnok(6).</translation>
    </message>
    <message>
        <source>neither DISPLAY nor WAYLAND_DISPLAY is set</source>
        <translation>weder DISPLAY noch WAYLAND_DISPLAY ist gesetzt</translation>
    </message>
    <message>
        <source>none could be reached (DISPLAY=%1, WAYLAND_DISPLAY=%2)</source>
        <translation>keine war erreichbar (DISPLAY=%1, WAYLAND_DISPLAY=%2)</translation>
    </message>
    <message>
        <source>no display</source>
        <translation>keine Anzeige</translation>
    </message>
    <message>
        <source>Unexpected argument &apos;%1&apos;.</source>
        <translation>Unerwartetes Argument &apos;%1&apos;.</translation>
    </message>
    <message>
        <source>--replay and --verify cannot be used together.</source>
        <translation>--replay und --verify gehen nicht zusammen.</translation>
    </message>
    <message>
        <source>A game with another machine cannot be a record&apos;s too (--host, --join with --replay, --verify).</source>
        <translation>Ein Spiel mit einem anderen Rechner kann nicht zugleich eine Aufzeichnung sein (--host, --join mit --replay, --verify).</translation>
    </message>
    <message>
        <source>--host and --join cannot be used together.</source>
        <translation>--host und --join gehen nicht zusammen.</translation>
    </message>
    <message>
        <source>--host takes a port from 1 to 65535.</source>
        <translation>--host braucht einen Port von 1 bis 65535.</translation>
    </message>
    <message>
        <source>--join takes a host name or address, perhaps with :PORT (1 to 65535).</source>
        <translation>--join braucht einen Rechnernamen oder eine Adresse, auch mit :PORT (1 bis 65535).</translation>
    </message>
    <message>
        <source>--code goes with --host or --join.</source>
        <translation>--code gehört zu --host oder --join.</translation>
    </message>
    <message>
        <source>Play the game recorded in FILE in the window: 1, 2 and 4 set the speed, Space pauses, the full stop steps one frame, H or F1 shows these keys on the board. Nothing is written to the gallery.</source>
        <translation>Das in FILE aufgezeichnete Spiel im Fenster abspielen: 1, 2 und 4 wählen die Geschwindigkeit, die Leertaste hält an, der Punkt geht ein Bild weiter, H oder F1 zeigt diese Tasten auf dem Spielfeld. In die Bestenliste wird nichts geschrieben.</translation>
    </message>
    <message>
        <source>Join the game hosted at HOST (a name or an address, perhaps with :PORT), or the one the host&apos;s invitation (zarnok:...) names, which is also taken alone as an argument; you are player 2.</source>
        <translation>Dem auf HOST eröffneten Spiel beitreten (ein Name oder eine Adresse, auch mit :PORT) oder dem, das die Einladung des Gastgebers (zarnok:...) nennt, die auch allein als Argument gilt; du bist Spieler 2.</translation>
    </message>
    <message>
        <source>The invitation cannot be used: %1</source>
        <translation>Die Einladung ist nicht zu gebrauchen: %1</translation>
    </message>
    <message>
        <source>--code differs from the invitation&apos;s code.</source>
        <translation>--code weicht vom Code der Einladung ab.</translation>
    </message>
    <message>
        <source>--stun takes a server&apos;s name or address, perhaps with :PORT (1 to 65535).</source>
        <translation>--stun braucht den Namen oder die Adresse eines Servers, auch mit :PORT (1 bis 65535).</translation>
    </message>
    <message>
        <source>With --host or --join, ask the STUN server SERVER (port 3478 when left out) how this machine is seen from the internet, to tell the other player; instead of StunServer in [Online] of zarnok.ini. No server is asked unless one is given.</source>
        <translation>Mit --host oder --join den STUN-Server SERVER (ohne Angabe Port 3478) fragen, wie dieser Rechner aus dem Internet zu sehen ist, um es dem anderen Spieler mitzuteilen; statt StunServer in [Online] der zarnok.ini. Ohne Angabe wird kein Server gefragt.</translation>
    </message>
    <message>
        <source>--stun goes with --host or --join.</source>
        <translation>--stun gehört zu --host oder --join.</translation>
    </message>
    <message>
        <source>With --host or --join, relay the game through the TURN server SERVER (port 3478 when left out) where nothing else gets through; both players name the same one. Instead of TurnServer in [Online] of zarnok.ini.</source>
        <translation>Mit --host oder --join das Spiel über den TURN-Server SERVER weiterleiten (Port 3478, wenn nicht angegeben), wo sonst nichts durchkommt; beide Spieler nennen denselben. Anstelle von TurnServer in [Online] der zarnok.ini.</translation>
    </message>
    <message>
        <source>The user name on the TURN server, instead of TurnUser in [Online].</source>
        <translation>Der Benutzername auf dem TURN-Server, anstelle von TurnUser in [Online].</translation>
    </message>
    <message>
        <source>Read the TURN server&apos;s password from the first line of FILE, instead of TurnPassword in [Online] (a password on the command line would be seen by every user of the machine).</source>
        <translation>Das Passwort des TURN-Servers aus der ersten Zeile von FILE lesen, anstelle von TurnPassword in [Online] (ein Passwort auf der Befehlszeile sähe jeder Benutzer des Rechners).</translation>
    </message>
    <message>
        <source>--turn, --turn-user and --turn-password-file go with --host or --join.</source>
        <translation>--turn, --turn-user und --turn-password-file gehören zu --host oder --join.</translation>
    </message>
    <message>
        <source>--turn takes a server&apos;s name or address, perhaps with :PORT (1 to 65535).</source>
        <translation>--turn erwartet den Namen oder die Adresse eines Servers, eventuell mit :PORT (1 bis 65535).</translation>
    </message>
    <message>
        <source>--turn-user takes the user name on the TURN server.</source>
        <translation>--turn-user erwartet den Benutzernamen auf dem TURN-Server.</translation>
    </message>
    <message>
        <source>--turn-password-file takes the name of a file.</source>
        <translation>--turn-password-file erwartet den Namen einer Datei.</translation>
    </message>
    <message>
        <source>--code cannot be used: %1</source>
        <translation>--code ist nicht verwendbar: %1</translation>
    </message>
</context>
<context>
    <name>GameRecord</name>
    <message>
        <source>This file is too large to be a game record.</source>
        <translation>Diese Datei ist zu groß für eine Spielaufzeichnung.</translation>
    </message>
    <message>
        <source>This file is not a Zarnok game record.</source>
        <translation>Diese Datei ist keine Zarnok-Spielaufzeichnung.</translation>
    </message>
    <message>
        <source>This game record has format %1, which this version of Zarnok cannot read (it reads format %2).</source>
        <translation>Diese Spielaufzeichnung hat das Format %1, das diese Version von Zarnok nicht lesen kann (sie liest Format %2).</translation>
    </message>
    <message>
        <source>This game record is damaged (%1).</source>
        <translation>Diese Spielaufzeichnung ist beschädigt (%1).</translation>
    </message>
    <message>
        <source>it ends too early</source>
        <translation>sie endet zu früh</translation>
    </message>
    <message>
        <source>its contents do not match their checksum</source>
        <translation>ihr Inhalt passt nicht zu seiner Prüfsumme</translation>
    </message>
    <message>
        <source>its seats are not seats</source>
        <translation>ihre Besetzung ist keine</translation>
    </message>
    <message>
        <source>its checksums do not fit its length</source>
        <translation>ihre Prüfsummen passen nicht zu ihrer Länge</translation>
    </message>
    <message>
        <source>its stand-in is no seat the computer took over</source>
        <translation>ihr Einspringen nennt keinen Platz, den der Computer übernahm</translation>
    </message>
    <message>
        <source>it holds more than a record</source>
        <translation>sie enthält mehr als eine Aufzeichnung</translation>
    </message>
    <message>
        <source>it holds more frames than it says</source>
        <translation>sie enthält mehr Bilder, als sie angibt</translation>
    </message>
    <message>
        <source>it holds fewer frames than it says</source>
        <translation>sie enthält weniger Bilder, als sie angibt</translation>
    </message>
    <message>
        <source>its keys are not keys</source>
        <translation>ihre Tasten sind keine Tasten</translation>
    </message>
    <message>
        <source>its keys end too early</source>
        <translation>ihre Tasten enden zu früh</translation>
    </message>
</context>
<context>
    <name>Playback</name>
    <message>
        <source>The game went differently from its record at frame %1: it was recorded by different rules.</source>
        <translation>Das Spiel wich bei Bild %1 von seiner Aufzeichnung ab: Es wurde nach anderen Regeln aufgezeichnet.</translation>
    </message>
    <message>
        <source>The game ended before its record did: it was recorded by different rules.</source>
        <translation>Das Spiel endete vor seiner Aufzeichnung: Es wurde nach anderen Regeln aufgezeichnet.</translation>
    </message>
    <message>
        <source>The game ended differently from its record: it was recorded by different rules.</source>
        <translation>Das Spiel endete anders als seine Aufzeichnung: Es wurde nach anderen Regeln aufgezeichnet.</translation>
    </message>
</context>
<context>
    <name>RunAhead</name>
    <message>
        <source>[View] RunAhead=%1 is neither true nor false; the board is shown a frame ahead.</source>
        <translation>[View] RunAhead=%1 ist weder true noch false; das Spielfeld wird ein Bild voraus gezeigt.</translation>
    </message>
    <message>
        <source>The run-ahead setting could not be saved to %1.</source>
        <translation>Die Einstellung für das Vorausbild ließ sich nicht in %1 speichern.</translation>
    </message>
</context>
<context>
    <name>Seats</name>
    <message>
        <source>easy</source>
        <translation>leicht</translation>
    </message>
    <message>
        <source>medium</source>
        <translation>mittel</translation>
    </message>
    <message>
        <source>hard</source>
        <translation>schwer</translation>
    </message>
    <message>
        <source>Computer (%1)</source>
        <translation>Computer (%1)</translation>
    </message>
    <message>
        <source>the computer (%1)</source>
        <translation>der Computer (%1)</translation>
    </message>
    <message>
        <source>nobody</source>
        <translation>niemand</translation>
    </message>
    <message>
        <source>a player</source>
        <translation>ein Spieler</translation>
    </message>
    <message>
        <source>[Seats] Seat%1=%2 is not a seat; a player flies ship %1.</source>
        <translation>[Seats] Seat%1=%2 ist keine Besetzung; ein Spieler fliegt Schiff %1.</translation>
    </message>
    <message>
        <source>[Seats] leaves both ships empty; two players fly them.</source>
        <translation>[Seats] lässt beide Schiffe leer; zwei Spieler fliegen sie.</translation>
    </message>
    <message>
        <source>The seats could not be saved to %1.</source>
        <translation>Die Besetzung konnte nicht in %1 gespeichert werden.</translation>
    </message>
</context>
<context>
    <name>StandIn</name>
    <message>
        <source>[Online] StandIn=%1 is not a computer&apos;s level; the box offers the medium one first.</source>
        <translation>[Online] StandIn=%1 ist keine Stufe des Computers; die Frage bietet zuerst die mittlere an.</translation>
    </message>
</context>
<context>
    <name>TAttract</name>
    <message>
        <source>Press any key</source>
        <translation>Drück eine Taste</translation>
    </message>
</context>
<context>
    <name>TAudioOutput</name>
    <message>
        <source>no sound (%1); playing silent</source>
        <translation>kein Ton (%1); es geht ohne Ton weiter</translation>
    </message>
</context>
<context>
    <name>TIniFile</name>
    <message>
        <source>Unable to read %1</source>
        <translation>Kann %1 nicht lesen</translation>
    </message>
    <message>
        <source>Unable to write to %1</source>
        <translation>Kann nicht in %1 schreiben</translation>
    </message>
</context>
<context>
    <name>TInvitation</name>
    <message>
        <source>An invitation begins with zarnok:.</source>
        <translation>Eine Einladung beginnt mit zarnok:.</translation>
    </message>
    <message>
        <source>The invitation is too long to be one.</source>
        <translation>Die Einladung ist zu lang, um eine zu sein.</translation>
    </message>
    <message>
        <source>The invitation&apos;s join code is not six letters and digits.</source>
        <translation>Der Code der Einladung sind nicht sechs Buchstaben und Ziffern.</translation>
    </message>
    <message>
        <source>The invitation holds an address that is not a.b.c.d:port.</source>
        <translation>Die Einladung enthält eine Adresse, die nicht a.b.c.d:Port ist.</translation>
    </message>
    <message>
        <source>The invitation holds an address twice.</source>
        <translation>Die Einladung enthält eine Adresse doppelt.</translation>
    </message>
    <message>
        <source>The invitation holds too many addresses.</source>
        <translation>Die Einladung enthält zu viele Adressen.</translation>
    </message>
    <message>
        <source>The invitation&apos;s relay is not a.b.c.d:port.</source>
        <translation>Die Weiterleitung der Einladung ist nicht a.b.c.d:Port.</translation>
    </message>
    <message>
        <source>The invitation&apos;s join code holds a character no join code has (never 0, 1, I, L or O).</source>
        <translation>Der Beitrittscode der Einladung enthält ein Zeichen, das kein Beitrittscode hat (nie 0, 1, I, L oder O).</translation>
    </message>
</context>
<context>
    <name>TInvitationPanel</name>
    <message>
        <source>The router did not open a port: %1.</source>
        <translation>Der Router hat keinen Port geöffnet: %1.</translation>
    </message>
    <message>
        <source>No STUN server is set: the invitation holds the port the router opened and this machine&apos;s own addresses.</source>
        <translation>Kein STUN-Server eingestellt: Die Einladung enthält den vom Router geöffneten Port und die eigenen Adressen dieses Rechners.</translation>
    </message>
    <message>
        <source>Reachable from the internet at %1, port opened by the router (%2).</source>
        <translation>Aus dem Internet erreichbar unter %1, Port vom Router geöffnet (%2).</translation>
    </message>
    <message>
        <source>Asking the router to open port %1 for this game...</source>
        <translation>Der Router wird gebeten, Port %1 für dieses Spiel zu öffnen...</translation>
    </message>
    <message>
        <source>The router is not asked to open a port (port mapping is turned off).</source>
        <translation>Der Router wird nicht gebeten, einen Port zu öffnen (die Portfreigabe ist abgeschaltet).</translation>
    </message>
    <message>
        <source>Send this line to the other player: it holds the join code and where to find this game.</source>
        <translation>Schick diese Zeile dem anderen Spieler: sie enthält den Code und wo dieses Spiel zu finden ist.</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Kopieren</translation>
    </message>
    <message>
        <source>Invitation:</source>
        <translation>Einladung:</translation>
    </message>
    <message>
        <source>Asking the STUN server %1 how this game is seen from the internet...</source>
        <translation>Frage den STUN-Server %1, wie dieses Spiel aus dem Internet zu sehen ist...</translation>
    </message>
    <message>
        <source>The STUN server %1 cannot be asked: %2</source>
        <translation>Der STUN-Server %1 lässt sich nicht fragen: %2</translation>
    </message>
    <message>
        <source>Seen from the internet as %1 (by the STUN server %2).</source>
        <translation>Aus dem Internet zu sehen als %1 (laut STUN-Server %2).</translation>
    </message>
    <message>
        <source>The STUN server %1 did not answer: the invitation holds only this machine&apos;s own addresses.</source>
        <translation>Der STUN-Server %1 hat nicht geantwortet: die Einladung enthält nur die eigenen Adressen dieses Rechners.</translation>
    </message>
    <message>
        <source>The other player&apos;s answer:</source>
        <translation>Antwort des anderen Spielers:</translation>
    </message>
    <message>
        <source>zarnok:... from the other player, when they are behind a router too</source>
        <translation>zarnok:... vom anderen Spieler, wenn auch er hinter einem Router sitzt</translation>
    </message>
    <message>
        <source>Your answer:</source>
        <translation>Deine Antwort:</translation>
    </message>
    <message>
        <source>Send this answer to the host: behind a home router, the host&apos;s game needs it to let this one in.</source>
        <translation>Schicke diese Antwort dem Gastgeber: hinter einem Heimrouter braucht sein Spiel sie, um dieses hereinzulassen.</translation>
    </message>
    <message>
        <source>That answer is for another game&apos;s invitation (its code differs).</source>
        <translation>Diese Antwort gehört zur Einladung eines anderen Spiels (ihr Code ist anders).</translation>
    </message>
    <message>
        <source>Opening the way to the other player&apos;s router...</source>
        <translation>Der Weg zum Router des anderen Spielers wird geöffnet...</translation>
    </message>
    <message>
        <source>The relay %1 relays this game at %2: the invitation says so.</source>
        <translation>Die Weiterleitung %1 leitet dieses Spiel unter %2 weiter: die Einladung sagt es.</translation>
    </message>
    <message>
        <source>The relay %1 is ready to carry the game to the host.</source>
        <translation>Die Weiterleitung %1 ist bereit, das Spiel zum Gastgeber zu tragen.</translation>
    </message>
    <message>
        <source>The relay %1 cannot be used: %2</source>
        <translation>Die Weiterleitung %1 kann nicht benutzt werden: %2</translation>
    </message>
    <message>
        <source>Asking the relay %1 for an address of its own...</source>
        <translation>Die Weiterleitung %1 wird um eine eigene Adresse gebeten...</translation>
    </message>
    <message>
        <source>No STUN server is set, so there is no answer for the host: the relay carries the game where nothing else gets through.</source>
        <translation>Kein STUN-Server ist eingestellt, also gibt es keine Antwort für den Gastgeber: die Weiterleitung trägt das Spiel, wo sonst nichts durchkommt.</translation>
    </message>
    <message>
        <source>No STUN server is set, so the invitation holds this machine&apos;s own addresses and the relay&apos;s.</source>
        <translation>Kein STUN-Server ist eingestellt, also enthält die Einladung die eigenen Adressen dieses Rechners und die der Weiterleitung.</translation>
    </message>
</context>
<context>
    <name>TKeyBindings</name>
    <message>
        <source>pauses the game</source>
        <translation>hält das Spiel an</translation>
    </message>
    <message>
        <source>switches full screen</source>
        <translation>schaltet den Vollbildmodus um</translation>
    </message>
    <message>
        <source>with Enter switches full screen</source>
        <translation>schaltet mit Eingabe den Vollbildmodus um</translation>
    </message>
    <message>
        <source>opens the Controls dialog</source>
        <translation>öffnet die Steuerung</translation>
    </message>
    <message>
        <source>mutes the sound</source>
        <translation>schaltet den Ton stumm</translation>
    </message>
    <message>
        <source>Num %1</source>
        <translation>Num %1</translation>
    </message>
    <message>
        <source>Bksp</source>
        <translation>Rück</translation>
    </message>
    <message>
        <source>Ctrl</source>
        <translation>Strg</translation>
    </message>
    <message>
        <source>Caps</source>
        <translation>Feststell</translation>
    </message>
    <message>
        <source>PgUp</source>
        <translation>Bild auf</translation>
    </message>
    <message>
        <source>PgDn</source>
        <translation>Bild ab</translation>
    </message>
    <message>
        <source>PrtSc</source>
        <translation>Druck</translation>
    </message>
    <message>
        <source>Ins</source>
        <translation>Einfg</translation>
    </message>
    <message>
        <source>Del</source>
        <translation>Entf</translation>
    </message>
    <message>
        <source>Spc</source>
        <translation>Leer</translation>
    </message>
    <message>
        <source>That key cannot be used: the game cannot tell when it is held.</source>
        <translation>Diese Taste geht nicht: das Spiel kann nicht erkennen, wann sie gehalten wird.</translation>
    </message>
    <message>
        <source>[%1] %2 is not an action; it is ignored.</source>
        <translation>[%1] %2 ist keine Aktion; es wird übergangen.</translation>
    </message>
    <message>
        <source> names no key; the default is used.</source>
        <translation> nennt keine Taste; die Voreinstellung gilt.</translation>
    </message>
    <message>
        <source>The keys in %1 clash with the defaults; all the players&apos; keys are the defaults.</source>
        <translation>Die Tasten in %1 stoßen mit den Voreinstellungen zusammen; für beide Spieler gelten die voreingestellten Tasten.</translation>
    </message>
    <message>
        <source>The keys could not be saved to %1.</source>
        <translation>Die Tasten ließen sich nicht in %1 speichern.</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>Links</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>Rechts</translation>
    </message>
    <message>
        <source>Fire</source>
        <translation>Feuer</translation>
    </message>
    <message>
        <source>Thrust</source>
        <translation>Schub</translation>
    </message>
    <message>
        <source>Hyperspace</source>
        <translation>Hyperraum</translation>
    </message>
    <message>
        <source>%1 is already player %2&apos;s %3 key.</source>
        <translation>%1 ist schon die Taste für %3 von Spieler %2.</translation>
    </message>
    <message>
        <source>%1 cannot be read; the players&apos; keys are the defaults.</source>
        <translation>%1 lässt sich nicht lesen; für die Spieler gelten die voreingestellten Tasten.</translation>
    </message>
    <message>
        <source>%1 is damaged; the players&apos; keys are the defaults.</source>
        <translation>%1 ist beschädigt; für die Spieler gelten die voreingestellten Tasten.</translation>
    </message>
    <message>
        <source>%1 is damaged and could not be replaced.</source>
        <translation>%1 ist beschädigt und ließ sich nicht ersetzen.</translation>
    </message>
    <message>
        <source>%1 was damaged; it is kept as %2</source>
        <translation>%1 war beschädigt; sie wird als %2 aufbewahrt</translation>
    </message>
    <message>
        <source>shows the network overlay</source>
        <translation>zeigt die Netzanzeige</translation>
    </message>
    <message>
        <source>shows the high scores</source>
        <translation>zeigt die Bestenliste</translation>
    </message>
    <message>
        <source>opens Play online</source>
        <translation>öffnet „Online spielen“</translation>
    </message>
    <message>
        <source>opens the New game dialog</source>
        <translation>öffnet den Dialog „Neues Spiel“</translation>
    </message>
    <message>
        <source>%1 %2, so it cannot be a player&apos;s key.</source>
        <translation>%1 %2 und kann daher keine Taste eines Spielers sein.</translation>
    </message>
    <message>
        <source>: %1 %2; the default is used.</source>
        <translation>: %1 %2; die Voreinstellung gilt.</translation>
    </message>
    <message>
        <source>: %1 is on another action already; the default is used.</source>
        <translation>: %1 liegt schon auf einer anderen Aktion; die Voreinstellung gilt.</translation>
    </message>
</context>
<context>
    <name>TNetOverlay</name>
    <message>
        <source>direct</source>
        <translation>direkt</translation>
    </message>
    <message>
        <source>port opened by the router</source>
        <translation>Port vom Router geöffnet</translation>
    </message>
    <message>
        <source>hole punched</source>
        <translation>Hole Punching</translation>
    </message>
    <message>
        <source>relayed</source>
        <translation>über ein Relais</translation>
    </message>
    <message>
        <source>Round trip: %1 ms</source>
        <translation>Umlaufzeit: %1 ms</translation>
    </message>
    <message>
        <source>Loss: %1 %</source>
        <translation>Verlust: %1 %</translation>
    </message>
    <message>
        <source>Rollback (last second): %1 mean, %2 most frames</source>
        <translation>Zurückgerollt (letzte Sekunde): im Mittel %1, höchstens %2 Bilder</translation>
    </message>
    <message>
        <source>Frame advantage: %1</source>
        <translation>Bildvorsprung: %1</translation>
    </message>
    <message>
        <source>Input delay: %1</source>
        <translation>Eingabeverzögerung: %1</translation>
    </message>
    <message>
        <source>Connection: %1</source>
        <translation>Verbindung: %1</translation>
    </message>
    <message>
        <source>The network overlay setting could not be saved to %1.</source>
        <translation>Die Einstellung der Netzanzeige ließ sich nicht in %1 speichern.</translation>
    </message>
</context>
<context>
    <name>TNetSession</name>
    <message>
        <source>The two games went different ways and were stopped.</source>
        <translation>Die beiden Spiele sind auseinandergelaufen und wurden angehalten.</translation>
    </message>
    <message>
        <source>You left the game.</source>
        <translation>Du hast das Spiel verlassen.</translation>
    </message>
    <message>
        <source>The host did not accept the join code.</source>
        <translation>Der Gastgeber hat den Code nicht angenommen.</translation>
    </message>
    <message>
        <source>The host plays another version of Zarnok.</source>
        <translation>Der Gastgeber spielt eine andere Version von Zarnok.</translation>
    </message>
    <message>
        <source>The host&apos;s game has other rules (its rock outlines or tables differ).</source>
        <translation>Das Spiel des Gastgebers hat andere Regeln (seine Felsumrisse oder Tabellen weichen ab).</translation>
    </message>
    <message>
        <source>The host is already playing with someone else.</source>
        <translation>Der Gastgeber spielt schon mit jemand anderem.</translation>
    </message>
    <message>
        <source>The host refused to play.</source>
        <translation>Der Gastgeber wollte nicht spielen.</translation>
    </message>
    <message>
        <source>The other player left the game.</source>
        <translation>Der andere Spieler hat das Spiel verlassen.</translation>
    </message>
    <message>
        <source>The game is over.</source>
        <translation>Das Spiel ist aus.</translation>
    </message>
    <message>
        <source>The host&apos;s address could not be found.</source>
        <translation>Die Adresse des Gastgebers war nicht zu finden.</translation>
    </message>
    <message>
        <source>No game answered at that address.</source>
        <translation>Unter dieser Adresse hat kein Spiel geantwortet.</translation>
    </message>
    <message>
        <source>The other game sent too many messages that are not Zarnok&apos;s and was disconnected.</source>
        <translation>Das andere Spiel hat zu viele Nachrichten geschickt, die nicht von Zarnok sind, und wurde getrennt.</translation>
    </message>
    <message>
        <source>(Frame %1: checksum %2 here, %3 on the other machine.)</source>
        <translation>(Bild %1: Prüfsumme %2 hier, %3 auf dem anderen Rechner.)</translation>
    </message>
    <message>
        <source>The connection to the other game was lost: this computer did not run the game for %1 seconds, and the other game stopped waiting for it.</source>
        <translation>Die Verbindung zum anderen Spiel ist verloren: Dieser Rechner hat das Spiel %1 Sekunden lang nicht laufen lassen, und das andere Spiel hat aufgehört, auf ihn zu warten.</translation>
    </message>
    <message>
        <source>The connection to the other game was lost: nothing came from it for %1 seconds.</source>
        <translation>Die Verbindung zum anderen Spiel ist verloren: %1 Sekunden lang kam nichts von ihm.</translation>
    </message>
    <message>
        <source>The connection to the other game was lost: nothing this game sent got through for %1 seconds.</source>
        <translation>Die Verbindung zum anderen Spiel ist verloren: nichts, was dieses Spiel sandte, kam %1 Sekunden lang an.</translation>
    </message>
    <message>
        <source>The other player does not want to play again.</source>
        <translation>Der andere Spieler möchte nicht noch einmal spielen.</translation>
    </message>
    <message>
        <source>The host lets no one in from this address for now, after too many wrong join codes from it: try again in %1 s.</source>
        <translation>Der Gastgeber lässt von dieser Adresse vorerst niemanden herein, nach zu vielen falschen Codes von ihr: in %1 s noch einmal versuchen.</translation>
    </message>
    <message>
        <source>A join code has only the letters and digits the host&apos;s game shows: never 0, 1, I, L or O, which would be taken for others.</source>
        <translation>Ein Beitrittscode hat nur die Buchstaben und Ziffern, die das Spiel des Gastgebers zeigt: nie 0, 1, I, L oder O, die man mit anderen verwechseln würde.</translation>
    </message>
    <message>
        <source>A join code is the six letters and digits the host&apos;s game shows.</source>
        <translation>Ein Beitrittscode sind die sechs Buchstaben und Ziffern, die das Spiel des Gastgebers zeigt.</translation>
    </message>
</context>
<context>
    <name>TNewGameDialog</name>
    <message>
        <source>New game</source>
        <translation>Neues Spiel</translation>
    </message>
    <message>
        <source>A player (keyboard or pad)</source>
        <translation>Ein Spieler (Tastatur oder Gamepad)</translation>
    </message>
    <message>
        <source>The computer, easy</source>
        <translation>Der Computer, leicht</translation>
    </message>
    <message>
        <source>The computer, medium</source>
        <translation>Der Computer, mittel</translation>
    </message>
    <message>
        <source>The computer, hard</source>
        <translation>Der Computer, schwer</translation>
    </message>
    <message>
        <source>Nobody</source>
        <translation>Niemand</translation>
    </message>
    <message>
        <source>Ship %1:</source>
        <translation>Schiff %1:</translation>
    </message>
    <message>
        <source>At least one ship must be flown.</source>
        <translation>Mindestens ein Schiff muss geflogen werden.</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Start</translation>
    </message>
</context>
<context>
    <name>TOnlineDialog</name>
    <message>
        <source>From another network the other player gets in through a port the host&apos;s router opened, a hole punched with a STUN server&apos;s help, or a port forwarded by hand (see the online page of the manual).</source>
        <translation>Aus einem anderen Netz kommt der andere Spieler über einen Port herein, den der Router des Gastgebers geöffnet hat, über ein mit Hilfe eines STUN-Servers gestanztes Loch oder über einen von Hand weitergeleiteten Port (siehe die Seite über das Online-Spiel im Handbuch).</translation>
    </message>
    <message>
        <source>Play online</source>
        <translation>Online spielen</translation>
    </message>
    <message>
        <source>&amp;Host a game (you are player 1)</source>
        <translation>Spiel &amp;eröffnen (du bist Spieler 1)</translation>
    </message>
    <message>
        <source>&amp;Join a game (you are player 2)</source>
        <translation>Spiel &amp;beitreten (du bist Spieler 2)</translation>
    </message>
    <message>
        <source> frames</source>
        <translation> Bilder</translation>
    </message>
    <message>
        <source>the host&apos;s six characters</source>
        <translation>die sechs Zeichen des Gastgebers</translation>
    </message>
    <message>
        <source>Port to host on:</source>
        <translation>Port für das Spiel:</translation>
    </message>
    <message>
        <source>Input delay:</source>
        <translation>Eingabeverzögerung:</translation>
    </message>
    <message>
        <source>Host&apos;s address:</source>
        <translation>Adresse des Gastgebers:</translation>
    </message>
    <message>
        <source>Join code:</source>
        <translation>Beitrittscode:</translation>
    </message>
    <message>
        <source>&amp;Start</source>
        <translation>&amp;Starten</translation>
    </message>
    <message>
        <source>Tell the other player this code. Waiting on port %1 for them to join...</source>
        <translation>Nenn dem anderen Spieler diesen Code. Warte auf Port %1, bis er beitritt...</translation>
    </message>
    <message>
        <source>The host&apos;s address should be a name or an address, perhaps with :port.</source>
        <translation>Die Adresse des Gastgebers sollte ein Name oder eine Adresse sein, auch mit :Port.</translation>
    </message>
    <message>
        <source>Joining %1, port %2...</source>
        <translation>Trete %1 bei, Port %2...</translation>
    </message>
    <message>
        <source>How long a key takes to act, for both players: more gives fewer corrections on a slow line, less feels quicker. Automatic: about the time a message takes one way, measured when the other player joins.</source>
        <translation>Wie lange eine Taste bis zur Wirkung braucht, für beide Spieler: mehr gibt weniger Korrekturen auf einer langsamen Leitung, weniger fühlt sich schneller an. Automatisch: etwa die Zeit, die eine Nachricht in eine Richtung braucht, gemessen, wenn der andere Spieler beitritt.</translation>
    </message>
    <message>
        <source>host, host:port or the invitation (zarnok:...)</source>
        <translation>Rechner, Rechner:Port oder die Einladung (zarnok:...)</translation>
    </message>
    <message>
        <source>Joining the game of the invitation...</source>
        <translation>Trete dem Spiel der Einladung bei...</translation>
    </message>
    <message>
        <source>Automatic</source>
        <translation>Automatisch</translation>
    </message>
    <message>
        <source>Joining %1, port %2 (try %3)...</source>
        <translation>Beitritt zu %1, Port %2 (Versuch %3)...</translation>
    </message>
    <message>
        <source>Nothing answers at %1, port %2 yet. Trying again (try %3)...</source>
        <translation>Unter %1, Port %2 antwortet noch nichts. Neuer Versuch (Versuch %3)...</translation>
    </message>
    <message>
        <source>&amp;Relay...</source>
        <translation>&amp;Weiterleitung...</translation>
    </message>
    <message>
        <source>The TURN server that relays the game where no router lets it through</source>
        <translation>Der TURN-Server, der das Spiel weiterleitet, wo kein Router es durchlässt</translation>
    </message>
    <message>
        <source>The host offers a relay, but none is set here: name the same TURN server (Relay...) to go through it where nothing else gets through.</source>
        <translation>Der Gastgeber bietet eine Weiterleitung an, aber hier ist keine eingestellt: denselben TURN-Server nennen (Weiterleitung...), um dort durchzugehen, wo sonst nichts durchkommt.</translation>
    </message>
    <message>
        <source>a wrong code from %1</source>
        <translation>ein falscher Code von %1</translation>
    </message>
    <message>
        <source> (%1 from there so far)</source>
        <translation> (%1 von dort bisher)</translation>
    </message>
    <message>
        <source>; %1 more not shown</source>
        <translation>; %1 weitere nicht gezeigt</translation>
    </message>
    <message>
        <source>, not let in for %1 s</source>
        <translation>, %1 s lang nicht eingelassen</translation>
    </message>
</context>
<context>
    <name>TPadHost</name>
    <message>
        <source>Pad connected: choose it in Controls (F1)</source>
        <translation>Gamepad angeschlossen: in der Steuerung (F1) wählen</translation>
    </message>
    <message>
        <source>Player %1&apos;s pad is back</source>
        <translation>Das Gamepad von Spieler %1 ist zurück</translation>
    </message>
    <message>
        <source>Player %1&apos;s pad was unplugged</source>
        <translation>Das Gamepad von Spieler %1 wurde abgezogen</translation>
    </message>
</context>
<context>
    <name>TPadInput</name>
    <message>
        <source>Back</source>
        <translation>Zurück</translation>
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
        <translation>Linker Stick</translation>
    </message>
    <message>
        <source>R stick</source>
        <translation>Rechter Stick</translation>
    </message>
    <message>
        <source>L shoulder</source>
        <translation>Linke Schultertaste</translation>
    </message>
    <message>
        <source>R shoulder</source>
        <translation>Rechte Schultertaste</translation>
    </message>
    <message>
        <source>D-pad up</source>
        <translation>Steuerkreuz oben</translation>
    </message>
    <message>
        <source>D-pad down</source>
        <translation>Steuerkreuz unten</translation>
    </message>
    <message>
        <source>D-pad left</source>
        <translation>Steuerkreuz links</translation>
    </message>
    <message>
        <source>D-pad right</source>
        <translation>Steuerkreuz rechts</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Teilen</translation>
    </message>
    <message>
        <source>Paddle 1</source>
        <translation>Paddle 1</translation>
    </message>
    <message>
        <source>Paddle 2</source>
        <translation>Paddle 2</translation>
    </message>
    <message>
        <source>Paddle 3</source>
        <translation>Paddle 3</translation>
    </message>
    <message>
        <source>Paddle 4</source>
        <translation>Paddle 4</translation>
    </message>
    <message>
        <source>Touchpad</source>
        <translation>Touchpad</translation>
    </message>
</context>
<context>
    <name>TPlayerControls</name>
    <message>
        <source>Player %1</source>
        <translation>Spieler %1</translation>
    </message>
    <message>
        <source>Press a button...</source>
        <translation>Drück einen Knopf...</translation>
    </message>
    <message>
        <source>Press a key...</source>
        <translation>Drück eine Taste...</translation>
    </message>
</context>
<context>
    <name>TPortMapping</name>
    <message>
        <source>the router let the mapping go</source>
        <translation>der Router hat die Portfreigabe aufgegeben</translation>
    </message>
    <message>
        <source>the router is itself behind another router</source>
        <translation>der Router steht selbst hinter einem anderen Router</translation>
    </message>
    <message>
        <source>no router answered UPnP, NAT-PMP or PCP with a mapping</source>
        <translation>kein Router hat auf UPnP, NAT-PMP oder PCP mit einer Portfreigabe geantwortet</translation>
    </message>
    <message>
        <source>no router was found on the network</source>
        <translation>im Netz wurde kein Router gefunden</translation>
    </message>
</context>
<context>
    <name>TRelayDialog</name>
    <message>
        <source>The settings file could not be made private, so the password was not kept.</source>
        <translation>Die Einstellungsdatei konnte nicht privat gemacht werden, also wurde das Passwort nicht behalten.</translation>
    </message>
    <message>
        <source>The settings file did not take the relay.</source>
        <translation>Die Einstellungsdatei hat die Weiterleitung nicht aufgenommen.</translation>
    </message>
    <message>
        <source>The relay %1 cannot be used: %2</source>
        <translation>Die Weiterleitung %1 kann nicht benutzt werden: %2</translation>
    </message>
    <message>
        <source>it needs a user name and a password.</source>
        <translation>sie braucht einen Benutzernamen und ein Passwort.</translation>
    </message>
    <message>
        <source>Relay (TURN server)</source>
        <translation>Weiterleitung (TURN-Server)</translation>
    </message>
    <message>
        <source>Where no router lets the two games through, a TURN server relays them. Both players name the same one; whoever runs it gives the user name and password.</source>
        <translation>Wo kein Router die beiden Spiele durchlässt, leitet ein TURN-Server sie weiter. Beide Spieler nennen denselben; wer ihn betreibt, gibt Benutzernamen und Passwort.</translation>
    </message>
    <message>
        <source>turn.example.org:3478 (none: no relay)</source>
        <translation>turn.example.org:3478 (keiner: keine Weiterleitung)</translation>
    </message>
    <message>
        <source>(kept: type to change)</source>
        <translation>(behalten: zum Ändern tippen)</translation>
    </message>
    <message>
        <source>&amp;Server:</source>
        <translation>&amp;Server:</translation>
    </message>
    <message>
        <source>&amp;User name:</source>
        <translation>&amp;Benutzername:</translation>
    </message>
    <message>
        <source>&amp;Password:</source>
        <translation>&amp;Passwort:</translation>
    </message>
    <message>
        <source>The server should be a name or an address, perhaps with :port.</source>
        <translation>Der Server sollte ein Name oder eine Adresse sein, eventuell mit :Port.</translation>
    </message>
</context>
<context>
    <name>TRollover</name>
    <message>
        <source> and </source>
        <translation> und </translation>
    </message>
    <message>
        <source>This keyboard reports all six keys together: these keys suit two players.</source>
        <translation>Diese Tastatur meldet alle sechs Tasten zugleich: diese Tasten passen für zwei Spieler.</translation>
    </message>
    <message>
        <source>Player 1: hold %1. Player 2: hold %2. All at once, then let go.</source>
        <translation>Spieler 1: halte %1. Spieler 2: halte %2. Alle zugleich, dann loslassen.</translation>
    </message>
    <message>
        <source>This keyboard cannot report %1 while %2 %3 held: choose other keys for one player.</source>
        <translation>Diese Tastatur kann %1 nicht melden, solange %2 gehalten %3: wähl für einen Spieler andere Tasten.</translation>
    </message>
</context>
<context>
    <name>TShmPresenter</name>
    <message>
        <source>the X server answered error %1 to request %2.%3</source>
        <translation>der X-Server antwortete mit Fehler %1 auf Anfrage %2.%3</translation>
    </message>
    <message>
        <source>no shared memory could be had: %1</source>
        <translation>es war kein gemeinsamer Speicher zu bekommen: %1</translation>
    </message>
    <message>
        <source>the X server cannot share memory with this program (a display on another machine?); %1</source>
        <translation>der X-Server kann keinen Speicher mit diesem Programm teilen (eine Anzeige auf einem anderen Rechner?); %1</translation>
    </message>
    <message>
        <source>the game&apos;s window is not on the display this program reached</source>
        <translation>das Fenster des Spiels ist nicht auf der Anzeige, die dieses Programm erreicht hat</translation>
    </message>
    <message>
        <source>the window&apos;s pixels are not 32-bit RGB (depth %1)</source>
        <translation>die Pixel des Fensters sind kein 32-Bit-RGB (Tiefe %1)</translation>
    </message>
    <message>
        <source>there is no board</source>
        <translation>es gibt kein Spielfeld</translation>
    </message>
    <message>
        <source>the platform is %1, not X11</source>
        <translation>die Plattform ist %1, nicht X11</translation>
    </message>
    <message>
        <source>the window is not on an X display yet</source>
        <translation>das Fenster ist noch auf keiner X-Anzeige</translation>
    </message>
    <message>
        <source>the X display could not be reached a second time</source>
        <translation>die X-Anzeige ließ sich kein zweites Mal erreichen</translation>
    </message>
    <message>
        <source>$DISPLAY is not the display the window is on</source>
        <translation>$DISPLAY ist nicht die Anzeige, auf der das Fenster ist</translation>
    </message>
    <message>
        <source>the X server has no MIT-SHM</source>
        <translation>der X-Server hat kein MIT-SHM</translation>
    </message>
    <message>
        <source>the board is painted through Qt from now on: %1</source>
        <translation>das Spielfeld wird von nun an über Qt gezeichnet: %1</translation>
    </message>
    <message>
        <source>the connection to the X server broke</source>
        <translation>die Verbindung zum X-Server ist abgebrochen</translation>
    </message>
</context>
<context>
    <name>TSoundControl</name>
    <message>
        <source>Muted (M)</source>
        <translation>Stumm (M)</translation>
    </message>
    <message>
        <source>Sound</source>
        <translation>Ton</translation>
    </message>
    <message>
        <source>Mute</source>
        <translation>Stumm</translation>
    </message>
    <message>
        <source>Volume %1 %</source>
        <translation>Lautstärke %1 %</translation>
    </message>
</context>
<context>
    <name>TStun</name>
    <message>
        <source>The STUN server did not answer.</source>
        <translation>Der STUN-Server hat nicht geantwortet.</translation>
    </message>
    <message>
        <source>The STUN server refused to answer.</source>
        <translation>Der STUN-Server hat die Antwort verweigert.</translation>
    </message>
    <message>
        <source>Its port is not a number from 1 to 65535.</source>
        <translation>Sein Port ist keine Zahl von 1 bis 65535.</translation>
    </message>
    <message>
        <source>Its name may only hold letters, digits, dots and dashes (and :port).</source>
        <translation>Sein Name darf nur Buchstaben, Ziffern, Punkte und Bindestriche enthalten (und :Port).</translation>
    </message>
    <message>
        <source>It could not be found.</source>
        <translation>Er war nicht zu finden.</translation>
    </message>
</context>
<context>
    <name>TTurn</name>
    <message>
        <source>The relay (TURN server) did not answer.</source>
        <translation>Die Weiterleitung (TURN-Server) hat nicht geantwortet.</translation>
    </message>
    <message>
        <source>The relay (TURN server) stopped answering.</source>
        <translation>Die Weiterleitung (TURN-Server) antwortet nicht mehr.</translation>
    </message>
    <message>
        <source>The relay (TURN server) let the allocation go.</source>
        <translation>Die Weiterleitung (TURN-Server) hat die Zuteilung aufgegeben.</translation>
    </message>
    <message>
        <source>The relay (TURN server) refused the user name or password.</source>
        <translation>Die Weiterleitung (TURN-Server) hat Benutzernamen oder Passwort abgelehnt.</translation>
    </message>
    <message>
        <source>The relay (TURN server) sent us to another server, which the game does not follow.</source>
        <translation>Die Weiterleitung (TURN-Server) hat uns zu einem anderen Server geschickt, dem das Spiel nicht folgt.</translation>
    </message>
    <message>
        <source>The relay (TURN server) forbids relaying to the other player.</source>
        <translation>Die Weiterleitung (TURN-Server) verbietet das Weiterleiten zum anderen Spieler.</translation>
    </message>
    <message>
        <source>The relay (TURN server) has no room for another allocation.</source>
        <translation>Die Weiterleitung (TURN-Server) hat keinen Platz für eine weitere Zuteilung.</translation>
    </message>
    <message>
        <source>The relay (TURN server) refused the request.</source>
        <translation>Die Weiterleitung (TURN-Server) hat die Anfrage abgelehnt.</translation>
    </message>
    <message>
        <source>The relay (TURN server) offers only IPv6.</source>
        <translation>Die Weiterleitung (TURN-Server) bietet nur IPv6.</translation>
    </message>
    <message>
        <source>The relay (TURN server) gave a broken answer.</source>
        <translation>Die Weiterleitung (TURN-Server) hat eine kaputte Antwort gegeben.</translation>
    </message>
    <message>
        <source>No socket could be had on the loopback for the relay.</source>
        <translation>Für die Weiterleitung war kein Socket auf dem Loopback zu bekommen.</translation>
    </message>
    <message>
        <source>No STUN or TURN server is set, so from another network the other player gets in only through a port opened on the host&apos;s router. Name a STUN server (StunServer in [Online] of zarnok.ini, or --stun) to punch a hole through two home routers, and a TURN server (TurnServer and TurnUser, with the password in TurnPassword or a file given to --turn-password-file) to relay the game where nothing else gets through.</source>
        <translation>Kein STUN- oder TURN-Server ist eingestellt, also kommt der andere Spieler aus einem anderen Netz nur über einen am Router des Gastgebers geöffneten Port herein. Einen STUN-Server nennen (StunServer in [Online] der zarnok.ini, oder --stun), um ein Loch durch zwei Heimrouter zu stanzen, und einen TURN-Server (TurnServer und TurnUser, mit dem Passwort in TurnPassword oder in einer Datei für --turn-password-file), um das Spiel weiterzuleiten, wo sonst nichts durchkommt.</translation>
    </message>
    <message>
        <source>The TURN password file cannot be read.</source>
        <translation>Die TURN-Passwortdatei kann nicht gelesen werden.</translation>
    </message>
    <message>
        <source>The TURN password file holds no password on its first line.</source>
        <translation>Die TURN-Passwortdatei enthält in ihrer ersten Zeile kein Passwort.</translation>
    </message>
</context>
<context>
    <name>TViewMode</name>
    <message>
        <source>The window&apos;s size could not be saved to %1.</source>
        <translation>Die Fenstergröße ließ sich nicht in %1 speichern.</translation>
    </message>
    <message>
        <source>Keep the shape</source>
        <translation>Form behalten</translation>
    </message>
    <message>
        <source>Whole pixels</source>
        <translation>Ganze Pixel</translation>
    </message>
    <message>
        <source>Stretch to the window</source>
        <translation>Auf das Fenster strecken</translation>
    </message>
    <message>
        <source>[View] Mode=%1 is not a view; the board is stretched to the window.</source>
        <translation>[View] Mode=%1 ist keine Ansicht; das Spielfeld wird auf das Fenster gestreckt.</translation>
    </message>
    <message>
        <source>The view could not be saved to %1.</source>
        <translation>Die Ansicht ließ sich nicht in %1 speichern.</translation>
    </message>
</context>
<context>
    <name>TWinGPaintBox</name>
    <message>
        <source>the frame-buffer plug-in %1 could not be loaded from %2 (the only place it is looked for): %3</source>
        <translation>das Bildspeicher-Plug-in %1 ließ sich nicht aus %2 laden (nur dort wird es gesucht): %3</translation>
    </message>
    <message>
        <source>Unable to load WING library</source>
        <translation>Die WING-Bibliothek lässt sich nicht laden</translation>
    </message>
</context>
<context>
    <name>TfrmAboutWinG</name>
    <message>
        <source>About Glintwork</source>
        <translation>Über Glintwork</translation>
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
        <translation>Glintwork - ein Sprite-Baukasten für Spiele mit 256 Farben

Zarnok wird mit Glintwork gezeichnet, einem kleinen Baukasten für schnelle Animation in einem 8-Bit-Bildspeicher.

- Die Malfläche setzt jedes Bild außerhalb des Bildschirms zusammen, ein Byte je Pixel, über eine Identitätspalette, und kopiert es 50-mal in der Sekunde ins Fenster.

- Sprites haben ihre eigene Position, Geschwindigkeit und Zeichenreihenfolge; die Malfläche zeichnet und bewegt jedes von ihnen in jedem Bild und lässt sie an den Rändern des Spielfelds herumlaufen.

- Umrisse werden über Tabellen gedreht, nie durch Ausrechnen eines Sinus während des Spiels; Linien werden einmal zugeschnitten und dann als einfache Byte-Schreibvorgänge gezeichnet.

- Bilder sind Bitmaps mit 256 Farben, gezeichnet mit einer durchsichtigen Farbe.

- Eine hochauflösende Zeitgeber-Bibliothek hält die Bilder genau im Takt.

Spieler 1: A und S drehen, Z gibt Schub, X feuert, Escape springt durch den Hyperraum.
Spieler 2: K und L drehen, Umschalt gibt Schub, Strg feuert, F12 springt.

Schieß auf die Felsen, hüte dich vor den Untertassen, und viel Glück!</translation>
    </message>
    <message>
        <source>Controls...</source>
        <translation>Steuerung...</translation>
    </message>
    <message>
        <source>Files...</source>
        <translation>Dateien...</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Files</source>
        <translation>Dateien</translation>
    </message>
    <message>
        <source>High score gallery:
%1

Keys, view and sound:
%2

Records of games (replays):
%3</source>
        <translation>Bestenliste:
%1

Tasten, Ansicht und Ton:
%2

Aufzeichnungen der Spiele:
%3</translation>
    </message>
</context>
<context>
    <name>TfrmControls</name>
    <message>
        <source>Controls</source>
        <translation>Steuerung</translation>
    </message>
    <message>
        <source>Both players at once</source>
        <translation>Beide Spieler zugleich</translation>
    </message>
    <message>
        <source>Test together</source>
        <translation>Zusammen testen</translation>
    </message>
    <message>
        <source>Use the suggested keys</source>
        <translation>Vorgeschlagene Tasten nehmen</translation>
    </message>
    <message>
        <source>Restore defaults</source>
        <translation>Voreinstellungen</translation>
    </message>
    <message>
        <source>Player %1&apos;s %2 is now %3.</source>
        <translation>%2 von Spieler %1 ist jetzt %3.</translation>
    </message>
    <message>
        <source>The keys the game was designed with are back.</source>
        <translation>Die ursprünglichen Tasten des Spiels gelten wieder.</translation>
    </message>
    <message>
        <source>The test was stopped.</source>
        <translation>Der Test wurde abgebrochen.</translation>
    </message>
    <message>
        <source>Testing...</source>
        <translation>Teste...</translation>
    </message>
    <message>
        <source>The suggested keys are in place: test them together.</source>
        <translation>Die vorgeschlagenen Tasten gelten: testet sie zusammen.</translation>
    </message>
    <message>
        <source>Keyboard</source>
        <translation>Tastatur</translation>
    </message>
    <message>
        <source>Player %1 plays on the keyboard.</source>
        <translation>Spieler %1 spielt auf der Tastatur.</translation>
    </message>
    <message>
        <source>Player %1 plays on %2.</source>
        <translation>Spieler %1 spielt auf %2.</translation>
    </message>
    <message>
        <source>The pads could not be saved in %1.</source>
        <translation>Die Gamepads ließen sich nicht in %1 speichern.</translation>
    </message>
    <message>
        <source>Test together checks that this keyboard can report both players&apos; keys held at the same time.</source>
        <translation>Zusammen testen prüft, ob diese Tastatur die Tasten beider Spieler melden kann, wenn sie zugleich gehalten werden.</translation>
    </message>
    <message>
        <source>%1 is player %2&apos;s %3 button.</source>
        <translation>%1 ist der Knopf für %3 von Spieler %2.</translation>
    </message>
    <message>
        <source>Press the button on %1 for player %2&apos;s %3 (Escape or a click cancels).</source>
        <translation>Drück den Knopf auf %1 für %3 von Spieler %2 (Escape oder ein Klick bricht ab).</translation>
    </message>
    <message>
        <source>Press the key for player %1&apos;s %2 (a click cancels).</source>
        <translation>Drück die Taste für %2 von Spieler %1 (ein Klick bricht ab).</translation>
    </message>
    <message>
        <source>%1 (not connected)</source>
        <translation>%1 (nicht angeschlossen)</translation>
    </message>
    <message>
        <source>%1 pauses the game: press another button for player %2&apos;s %3 (Escape or a click cancels).</source>
        <translation>%1 hält das Spiel an: drück einen anderen Knopf für %3 von Spieler %2 (Escape oder ein Klick bricht ab).</translation>
    </message>
    <message>
        <source>A pair of key sets that avoids those keys together: player 1 %1; player 2 %2.</source>
        <translation>Zwei Tastenbelegungen, die diese Tasten nicht zugleich brauchen: Spieler 1 %1; Spieler 2 %2.</translation>
    </message>
    <message>
        <source>Input</source>
        <translation>Eingabe</translation>
    </message>
</context>
<context>
    <name>TfrmMain</name>
    <message>
        <source>, port opened by the router</source>
        <translation>, Port vom Router geöffnet</translation>
    </message>
    <message>
        <source>Run-ahead is off: a frame with it takes more than a third of the %1 ms between frames on this machine.</source>
        <translation>Das Vorausbild ist aus: ein Bild damit braucht auf diesem Rechner mehr als ein Drittel der %1 ms zwischen zwei Bildern.</translation>
    </message>
    <message>
        <source>Show a frame ahead</source>
        <translation>Ein Bild voraus zeigen</translation>
    </message>
    <message>
        <source>Zarnok</source>
        <translation>Zarnok</translation>
    </message>
    <message>
        <source>Player 1</source>
        <translation>Spieler 1</translation>
    </message>
    <message>
        <source>Score</source>
        <translation>Punkte</translation>
    </message>
    <message>
        <source>0</source>
        <translation>0</translation>
    </message>
    <message>
        <source>Ships</source>
        <translation>Schiffe</translation>
    </message>
    <message>
        <source>3</source>
        <translation>3</translation>
    </message>
    <message>
        <source>A = Left</source>
        <translation>A = Links</translation>
    </message>
    <message>
        <source>S = Right</source>
        <translation>S = Rechts</translation>
    </message>
    <message>
        <source>Z = Thrust</source>
        <translation>Z = Schub</translation>
    </message>
    <message>
        <source>X = Fire</source>
        <translation>X = Feuer</translation>
    </message>
    <message>
        <source>ESC = Hyperspace</source>
        <translation>ESC = Hyperraum</translation>
    </message>
    <message>
        <source>Player 2</source>
        <translation>Spieler 2</translation>
    </message>
    <message>
        <source>K = Left</source>
        <translation>K = Links</translation>
    </message>
    <message>
        <source>L = Right</source>
        <translation>L = Rechts</translation>
    </message>
    <message>
        <source>Shift = Thrust</source>
        <translation>Umschalt = Schub</translation>
    </message>
    <message>
        <source>Control = Fire</source>
        <translation>Strg = Feuer</translation>
    </message>
    <message>
        <source>F12 = Hyperspace</source>
        <translation>F12 = Hyperraum</translation>
    </message>
    <message>
        <source>Get Ready for Wave %1</source>
        <translation>Mach dich bereit für Welle %1</translation>
    </message>
    <message>
        <source>Zarnok - Velmora Edition - Wave %1</source>
        <translation>Zarnok - Velmora Edition - Welle %1</translation>
    </message>
    <message>
        <source>* * G A M E   O V E R * *</source>
        <translation>* * S P I E L   V O R B E I * *</translation>
    </message>
    <message>
        <source>Play Again?</source>
        <translation>Noch einmal spielen?</translation>
    </message>
    <message>
        <source>End this game?</source>
        <translation>Dieses Spiel beenden?</translation>
    </message>
    <message>
        <source>High Scores</source>
        <translation>Bestenliste</translation>
    </message>
    <message>
        <source>The scores are in the gallery, but the record of this game was not kept:
%1</source>
        <translation>Die Punkte stehen in der Bestenliste, aber die Aufzeichnung dieses Spiels wurde nicht behalten:
%1</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Paused</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Going on in %1...</source>
        <translation>Weiter in %1...</translation>
    </message>
    <message>
        <source>Player %1 is ready</source>
        <translation>Spieler %1 ist bereit</translation>
    </message>
    <message>
        <source>Player %1: press %2 when ready</source>
        <translation>Spieler %1: drück %2, wenn du bereit bist</translation>
    </message>
    <message>
        <source>or P to play on at once</source>
        <translation>oder P, um gleich weiterzuspielen</translation>
    </message>
    <message>
        <source>P plays on</source>
        <translation>P spielt weiter</translation>
    </message>
    <message>
        <source>Controls...</source>
        <translation>Steuerung...</translation>
    </message>
    <message>
        <source>Full screen</source>
        <translation>Vollbild</translation>
    </message>
    <message>
        <source>View</source>
        <translation>Ansicht</translation>
    </message>
    <message>
        <source>Play online...</source>
        <translation>Online spielen...</translation>
    </message>
    <message>
        <source>End this game and play online?</source>
        <translation>Dieses Spiel beenden und online spielen?</translation>
    </message>
    <message>
        <source> - online, player %1, input delay %2</source>
        <translation> - online, Spieler %1, Eingabeverzögerung %2</translation>
    </message>
    <message>
        <source>Waiting for the other player...</source>
        <translation>Warte auf den anderen Spieler...</translation>
    </message>
    <message>
        <source>The computer flies player %1&apos;s ship from here on.</source>
        <translation>Der Computer fliegt von hier an das Schiff von Spieler %1.</translation>
    </message>
    <message>
        <source>Nothing has come from it for %1 s; the game ends after %2 s of that.</source>
        <translation>Seit %1 s kam nichts von ihm; nach %2 s endet das Spiel.</translation>
    </message>
    <message>
        <source>Leave the game with the other player?</source>
        <translation>Das Spiel mit dem anderen Spieler verlassen?</translation>
    </message>
    <message>
        <source>Player %1 is setting the controls</source>
        <translation>Spieler %1 stellt die Steuerung ein</translation>
    </message>
    <message>
        <source>Player %1 is looking at the gallery</source>
        <translation>Spieler %1 sieht sich die Bestenliste an</translation>
    </message>
    <message>
        <source>Player %1 is asked whether to leave the game</source>
        <translation>Spieler %1 wird gefragt, ob er das Spiel verlässt</translation>
    </message>
    <message>
        <source>Player %1 has a box open</source>
        <translation>Bei Spieler %1 ist ein Fenster offen</translation>
    </message>
    <message>
        <source>%1. The game goes on without them in %2 s.</source>
        <translation>%1. Das Spiel geht in %2 s ohne ihn weiter.</translation>
    </message>
    <message>
        <source>%1. Their ship idles until they are back.</source>
        <translation>%1. Sein Schiff treibt, bis er zurück ist.</translation>
    </message>
    <message>
        <source>Player %1 (online)</source>
        <translation>Spieler %1 (online)</translation>
    </message>
    <message>
        <source>1 normal speed  ·  2 twice as fast  ·  4 four times
Space pauses and goes on  ·  . one frame while paused
H or F1 shows these keys again</source>
        <translation>1 normale Geschwindigkeit  ·  2 doppelt so schnell  ·  4 viermal
Leertaste hält an und geht weiter  ·  . ein Bild in der Pause
H oder F1 zeigt diese Tasten wieder</translation>
    </message>
    <message>
        <source>Zarnok - Replay - Wave %1</source>
        <translation>Zarnok - Wiedergabe - Welle %1</translation>
    </message>
    <message>
        <source> - Paused (Space goes on, . plays one frame)</source>
        <translation> - Pause (Leertaste geht weiter, . spielt ein Bild)</translation>
    </message>
    <message>
        <source>Player %1</source>
        <translation>Spieler %1</translation>
    </message>
    <message>
        <source>The record has played to its end: %1 scored %2, %3 scored %4.</source>
        <translation>Die Aufzeichnung ist zu Ende: %1 erzielte %2, %3 erzielte %4.</translation>
    </message>
    <message>
        <source>There is no record of this game.</source>
        <translation>Von diesem Spiel gibt es keine Aufzeichnung.</translation>
    </message>
    <message>
        <source>The record could not be played.</source>
        <translation>Die Aufzeichnung ließ sich nicht abspielen.</translation>
    </message>
    <message>
        <source>The two games went different ways and were stopped. This machine&apos;s record of the game was kept for diagnosis as %1; the other machine kept its own.</source>
        <translation>Die beiden Spiele sind auseinandergelaufen und wurden angehalten. Die Aufzeichnung dieses Rechners wurde zur Untersuchung als %1 behalten; der andere Rechner hat seine eigene.</translation>
    </message>
    <message>
        <source>The two games went different ways and were stopped. This machine&apos;s record of the game was kept for diagnosis as %1; the other machine could not keep its own.</source>
        <translation>Die beiden Spiele sind auseinandergelaufen und wurden angehalten. Die Aufzeichnung dieses Rechners wurde zur Untersuchung als %1 behalten; der andere Rechner konnte seine nicht behalten.</translation>
    </message>
    <message>
        <source>The two games went different ways and were stopped. This machine&apos;s record of the game was kept for diagnosis as %1; the other machine kept its own as %2.</source>
        <translation>Die beiden Spiele sind auseinandergelaufen und wurden angehalten. Die Aufzeichnung dieses Rechners wurde zur Untersuchung als %1 behalten; der andere Rechner hat seine als %2 behalten.</translation>
    </message>
    <message>
        <source>Play again online?</source>
        <translation>Noch einmal online spielen?</translation>
    </message>
    <message>
        <source>Waiting for the other player&apos;s answer...</source>
        <translation>Warten auf die Antwort des anderen Spielers...</translation>
    </message>
    <message>
        <source>New game...</source>
        <translation>Neues Spiel...</translation>
    </message>
    <message>
        <source>Nobody</source>
        <translation>Niemand</translation>
    </message>
    <message>
        <source>, hole punched</source>
        <translation>, Loch gestanzt</translation>
    </message>
    <message>
        <source>Ship 1: %1  ·  Ship 2: %2
</source>
        <translation>Schiff 1: %1  ·  Schiff 2: %2
</translation>
    </message>
    <message>
        <source>The record has played to its end: %1 scored %2.</source>
        <translation>Die Aufzeichnung ist zu Ende gespielt: %1 erzielte %2.</translation>
    </message>
    <message>
        <source>Computer</source>
        <translation>Computer</translation>
    </message>
    <message>
        <source>Network overlay</source>
        <translation>Netzanzeige</translation>
    </message>
    <message>
        <source>, direct</source>
        <translation>, direkt</translation>
    </message>
    <message>
        <source>, relayed</source>
        <translation>, weitergeleitet</translation>
    </message>
    <message>
        <source>Normal speed</source>
        <translation>Normale Geschwindigkeit</translation>
    </message>
    <message>
        <source>Twice as fast</source>
        <translation>Doppelt so schnell</translation>
    </message>
    <message>
        <source>Four times as fast</source>
        <translation>Viermal so schnell</translation>
    </message>
    <message>
        <source>Pause and go on</source>
        <translation>Anhalten und weiter</translation>
    </message>
    <message>
        <source>One frame while paused</source>
        <translation>Ein Bild in der Pause</translation>
    </message>
    <message>
        <source>The replay&apos;s keys</source>
        <translation>Die Tasten der Wiedergabe</translation>
    </message>
    <message>
        <source>Play on against the computer?</source>
        <translation>Gegen den Computer weiterspielen?</translation>
    </message>
    <message>
        <source>The computer&apos;s level for a game played on was not kept in %1.</source>
        <translation>Die Stufe des Computers für ein weitergespieltes Spiel ließ sich nicht in %1 speichern.</translation>
    </message>
    <message>
        <source>the record of this game was not kept: %1</source>
        <translation>die Aufzeichnung dieses Spiels wurde nicht behalten: %1</translation>
    </message>
    <message>
        <source>The game could not be taken back to frame %1, where both machines end it: this machine&apos;s record runs on to frame %2.</source>
        <translation>Das Spiel ließ sich nicht bis Bild %1 zurücknehmen, wo beide Rechner es beenden: die Aufzeichnung dieses Rechners läuft bis Bild %2 weiter.</translation>
    </message>
    <message>
        <source>The board is painted through Qt: %1.</source>
        <translation>Das Spielfeld wird über Qt gezeichnet: %1.</translation>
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
        <translation>Spieler %1</translation>
    </message>
    <message>
        <source>Enter your Name:</source>
        <translation>Gib deinen Namen ein:</translation>
    </message>
    <message>
        <source>Unable to write to %1</source>
        <translation>Kann nicht in %1 schreiben</translation>
    </message>
    <message>
        <source>%1   %2   %3</source>
        <translation>%1   %2   %3</translation>
    </message>
    <message>
        <source>Skarnfel High Score Gallery</source>
        <translation>Skarnfel-Bestenliste</translation>
    </message>
    <message>
        <source>Score</source>
        <translation>Punkte</translation>
    </message>
    <message>
        <source>Player</source>
        <translation>Spieler</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Datum</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>Verify</name>
    <message>
        <source>Seats:    ship 1 %1, ship 2 %2</source>
        <translation>Besetzung:    Schiff 1 %1, Schiff 2 %2</translation>
    </message>
    <message>
        <source>          ship %1 played online up to frame %2 (%3:%4), the computer standing in from there</source>
        <translation>              Schiff %1 bis Bild %2 (%3:%4) online gespielt, von da an fliegt es der Computer</translation>
    </message>
    <message>
        <source>(no name)</source>
        <translation>(kein Name)</translation>
    </message>
    <message>
        <source>Record:   %1 (format %2, game version %3)</source>
        <translation>Aufzeichnung: %1 (Format %2, Spielversion %3)</translation>
    </message>
    <message>
        <source>Players:  %1 %2, %3 %4</source>
        <translation>Spieler:      %1 %2, %3 %4</translation>
    </message>
    <message>
        <source>Frames:   %1 (%2:%3 of play)</source>
        <translation>Bilder:       %1 (%2:%3 Spielzeit)</translation>
    </message>
    <message>
        <source>Replayed: %1, %2</source>
        <translation>Nachgespielt: %1, %2</translation>
    </message>
    <message>
        <source>Checksums: every one matched</source>
        <translation>Prüfsummen:   alle stimmten</translation>
    </message>
    <message>
        <source>Checksums: %1</source>
        <translation>Prüfsummen:   %1</translation>
    </message>
</context>
<context>
    <name>records</name>
    <message>
        <source>Unable to create %1</source>
        <translation>Kann %1 nicht anlegen</translation>
    </message>
    <message>
        <source>Unable to write to %1 (%2)</source>
        <translation>Kann nicht in %1 schreiben (%2)</translation>
    </message>
    <message>
        <source>Every name for a game that started at %1 is taken in %2</source>
        <translation>Jeder Name für ein Spiel, das um %1 begann, ist in %2 schon vergeben</translation>
    </message>
    <message>
        <source>Unable to read %1</source>
        <translation>Kann %1 nicht lesen</translation>
    </message>
</context>
</TS>
