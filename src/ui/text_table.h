// The table of screen texts, read by ui/texts.h: VEXA_TEXT(id, width, German, English).
// Width is what the text's field holds: a window's inner width, a frame's title room, a box's
// label. Spaces at either end place the text in its field and are part of it. German texts stay
// as they are; an English text that would not fit its field is shortened.
// No include guard: the table is read once for the ids and once for the rows.

// Start-up: the splash, the connection question, the wait notice.
VEXA_TEXT(kSplashMaker, 17, " Antriebstechnik", " Drive Systems")
VEXA_TEXT(kAskAutomatic1, 36, "(1) Baudrate und Adressen", "(1) Detect baud rate and")
VEXA_TEXT(kAskAutomatic2, 36, "    automatisch erkennen?", "    addresses automatically?")
VEXA_TEXT(kAskConfigFile, 36, "(2) oder Daten aus Config-File", "(2) or settings from config file")
VEXA_TEXT(kAskNoDrive, 36, "(3) oder kein Antrieb angeschlossen", "(3) or no drive connected")
VEXA_TEXT(kPleaseWaitStart, 31, "Bitte warten - Initialisierung", "Please wait - starting up")

// The menu bar: each label as long as the German one, so that every item keeps its place.
VEXA_TEXT(kBarFile, 7, " File  ", " File  ")
VEXA_TEXT(kBarParameter, 9, "Parameter", "Parameter")
VEXA_TEXT(kBarManual, 7, "Manuell", "Manual ")
VEXA_TEXT(kBarTerminal, 8, "Terminal", "Terminal")
VEXA_TEXT(kBarOptions, 8, "Optionen", "Options ")
VEXA_TEXT(kBarHelp, 6, " Hilfe", " Help ")
VEXA_TEXT(kBarEnd, 5, " Ende", " Exit")
// The File and Parameter pull-downs.
VEXA_TEXT(kFileNew, 20, "Neu  ", "New  ")
VEXA_TEXT(kFileOpen, 20, "Öffnen file", "Open file")
VEXA_TEXT(kFileOpenDrive, 20, "Öffnen Programm VEXA", "Open program VEXA")
VEXA_TEXT(kFileEnd, 20, "Ende", "Exit")
VEXA_TEXT(kParamInterface, 17, "Schnittstelle  ", "Interface      ")
VEXA_TEXT(kParamDrive, 17, "VEXA Parameter", "VEXA parameters")
VEXA_TEXT(kParamFile, 17, "Parameter File", "Parameter file")

// The link and options dialogs.
VEXA_TEXT(kLinkAutomatic, 19, "Automatisch", "Automatic")
VEXA_TEXT(kLinkManual, 19, "Manuell Einstellen", "Set manually")
VEXA_TEXT(kLinkBaudTitle, 6, "Baudrate", "Baud")
VEXA_TEXT(kLinkAddressTitle, 9, "Adresse", "Address")
VEXA_TEXT(kOptionsMaxAddress, 21, "Max Adr. Auto-Suchen ", "Max addr. auto search")
VEXA_TEXT(kOptionsInterface, 21, "Adresse Schnittstelle", "Interface address    ")
VEXA_TEXT(kOptionsMaxTitle, 9, "Max Adresse", "Max addr.")

// The status line on row 25 and the terminal.
VEXA_TEXT(kStatusDrive, 12, "Antrieb ", "Drive ")
VEXA_TEXT(kStatusNoDrive, 12, "kein Antrieb", "no drive")
VEXA_TEXT(kTerminalQuit, 80, "Beenden mit ESC", "Quit with ESC")

// The help viewer's notice for a missing help file (12 columns, the second part wraps), and
// the row that says which files were looked for (their names follow).
VEXA_TEXT(kHelpMissing1, 12, "keine Hilfe", "no help file")
VEXA_TEXT(kHelpMissing2, 12, " verfügbar", "available")
VEXA_TEXT(kHelpLookedFor, 50, "Hilfedatei gesucht: ", "Help file looked for: ")
