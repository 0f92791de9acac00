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

// The device and trace windows (58 columns inside) and the reasons they give.
VEXA_TEXT(kPortTitle, 58, "Schnittstelle", "Interface")
VEXA_TEXT(kPortCannotOpen, 53, " kann nicht geöffnet werden:", " cannot be opened:")
VEXA_TEXT(kPortGoOnWithoutDrive, 58, "Weiter ohne Antrieb - Taste drücken", "Going on without a drive - press a key")
VEXA_TEXT(kTraceTitle, 58, "Protokoll", "Trace")
VEXA_TEXT(kTraceCannotWrite, 58, "Protokoll kann nicht geschrieben werden:", "The trace cannot be written:")
VEXA_TEXT(kTraceGoOn, 58, "Weiter ohne Protokoll - Taste drücken", "Going on without a trace - press a key")
VEXA_TEXT(kTraceDiskFull, 58, "Datenträger voll", "disk full")
VEXA_TEXT(kTraceFileTooLarge, 58, "Datei zu groß", "file too large")
VEXA_TEXT(kTraceNoReader, 58, "kein Programm liest die FIFO", "no program reads the FIFO")
VEXA_TEXT(kTraceReaderClosed, 58, "das lesende Programm hat die FIFO geschlossen", "the reading program has closed the FIFO")
VEXA_TEXT(kTraceReaderStalled, 58, "das lesende Programm nimmt nichts mehr an", "the reading program takes nothing more")
VEXA_TEXT(kTraceNotAFile, 58, "ein Gerät, keine Datei", "a device, not a file")
// After the screen, on stderr: the trace's path stands between the two.
VEXA_TEXT(kTraceEndBefore, 80, "Protokoll ", "Trace ")
VEXA_TEXT(kTraceEndAfter, 80, " kann nicht geschrieben werden: ", " cannot be written: ")
VEXA_TEXT(kDeviceLost, 58, "Verbindung zum Gerät verloren", "connection to the device lost")
VEXA_TEXT(kOpenNoSuchPort, 58, "Keine solche Schnittstelle", "No such interface")
VEXA_TEXT(kOpenNoDevice, 58, "Kein Gerät angegeben", "No device given")
VEXA_TEXT(kOpenBadNetAddress, 58, "Ungültige Netzadresse", "Invalid network address")
VEXA_TEXT(kOpenNotFound, 58, "Gerät nicht gefunden", "Device not found")
VEXA_TEXT(kOpenNoPermission, 58, "Keine Berechtigung", "No permission")
VEXA_TEXT(kOpenInUse, 58, "Gerät wird schon benutzt", "Device already in use")
VEXA_TEXT(kOpenNotSerial, 58, "Kein serielles Gerät", "Not a serial device")
VEXA_TEXT(kOpenOwnTerminal, 58, "Gerät ist das eigene Terminal", "Device is this program's own terminal")
VEXA_TEXT(kOpenCannotOpen, 58, "Gerät kann nicht geöffnet werden: ", "Device cannot be opened: ")
VEXA_TEXT(kOpenHostNotFound, 58, "Rechner nicht gefunden", "Host not found")
VEXA_TEXT(kOpenRefused, 58, "Verbindung abgelehnt", "Connection refused")
VEXA_TEXT(kOpenNoAnswer, 58, "Keine Antwort vom Rechner", "No answer from the host")
VEXA_TEXT(kOpenUnreachable, 58, "Rechner nicht erreichbar", "Host unreachable")
VEXA_TEXT(kOpenCannotConnect, 58, "Verbindung nicht möglich: ", "Cannot connect: ")
VEXA_TEXT(kOpenNotAvailable, 58, "Auf diesem System noch nicht verfügbar", "Not yet available on this system")

// The drive search: "no drive" box (15 columns), the progress window (17 columns).
VEXA_TEXT(kNoDrive1, 13, "kein Antrieb", "no drive")
VEXA_TEXT(kNoDrive2, 13, "  vorhanden", "  found")
VEXA_TEXT(kScanBaud, 12, "Baudrate: ", "Baud: ")
VEXA_TEXT(kScanPleaseWait, 17, "  Bitte warten", "  Please wait")
VEXA_TEXT(kScanAddress, 13, "scan Adresse:", "scan address:")
VEXA_TEXT(kScanFound, 9, "Adresse :", "Address :")

// Drive selection and position status (13 columns), the address question (9 columns).
VEXA_TEXT(kDriveNumber, 13, "Antrieb Nr.", "Drive no.")
VEXA_TEXT(kInPosition, 12, "In Position", "In position")
VEXA_TEXT(kSelectAddress, 8, "Adresse", "Address")
VEXA_TEXT(kAskAddress, 9, "Adresse?", "Address?")

// The transaction's failure boxes (16 columns), its read failure in the Monitor window (15
// columns), and the title of the drive's error window.
VEXA_TEXT(kNoAnswer1, 16, "Antrieb meldet", "Drive does not")
VEXA_TEXT(kNoAnswer2, 16, "  sich nicht !", "  answer !")
VEXA_TEXT(kNoAnswerOk, 16, "      ok", "      ok")
VEXA_TEXT(kCommError1, 16, "   Fehler", "Communication")
VEXA_TEXT(kCommError2, 16, "Kommunikation !", "    error !")
VEXA_TEXT(kCommErrorOk, 16, "     ok", "     ok")
VEXA_TEXT(kReadError, 15, "Fehler Lesen", "Read error")
VEXA_TEXT(kDriveErrorTitle, 11, "Fehler VEXA", "VEXA error")

// The parameter editor's footer (each part keeps the column of its German counterpart).
VEXA_TEXT(kEditorFooterNext, 74, "Bewegen mit Return       Ändern mit Leertaste         Nächste Seite (Pgdn)",
          "Move with Return         Change with Space            Next page (PgDn)")
VEXA_TEXT(kEditorFooterPrevious, 74, "Bewegen mit Return       Ändern mit Leertaste       Vorherige Seite (Pgup)",
          "Move with Return         Change with Space          Previous page (PgUp)")
// Its dialogs: the choice and bit windows take their width from the first German choice.
VEXA_TEXT(kChoiceTitle, 6, "Auswahl", "Choice")
VEXA_TEXT(kFlagsFooter, 55, "Zeile weiter: Return     Ändern:Space     Beenden: ESC",
          "Next line: Return     Change: Space     Quit: ESC")
VEXA_TEXT(kResetConfirm, 30, "RESET (mit Return bestätigen)", "RESET (confirm with Return)")
VEXA_TEXT(kWarningTitle, 52, "ACHTUNG", "WARNING")
VEXA_TEXT(kStandardValues1, 52, "   Wirklich Standardwerte einstellen ? N/(J)", "   Really set the standard values ? N/(Y)")
VEXA_TEXT(kStandardValues2, 52, "Dadurch werden alle aktuellen Werte überschrieben !", "This overwrites every current value !")
VEXA_TEXT(kPressAKey, 19, "(Taste drücken)", "(press a key)")
VEXA_TEXT(kEepromSaved, 44, "    Parameter in EEPROM gesichert", "    Parameters saved in EEPROM")

// Parameter transfer and the parameter file.
VEXA_TEXT(kAskParameterFile, 19, "File ? (VEXA.PAR)", "File ? (VEXA.PAR)")
VEXA_TEXT(kOnlyRead1, 10, "Nur ", "Only ")
VEXA_TEXT(kOnlyRead2, 10, " von ", " of ")
VEXA_TEXT(kOnlyRead3, 27, " Werten aus VEXA gelesen !", " values read from VEXA !")
VEXA_TEXT(kRestAreDefaults, 44, "Die übrigen sind Vorgabewerte.", "The others are default values.")
VEXA_TEXT(kSaveAllTheSame, 44, "Trotzdem in File speichern (J/N)", "Save to file all the same (Y/N)")
// A parameter file that names only some entries: the others keep their values.
VEXA_TEXT(kOnlyInFile, 22, " Parametern im File !", " parameters in file !")
VEXA_TEXT(kRestLeftAsTheyWere, 44, "Die übrigen bleiben wie sie waren.", "The others are left as they were.")
VEXA_TEXT(kInvalid, 19, "   ungültig", "   invalid")
VEXA_TEXT(kFileNotSaved, 25, "File nicht gespeichert !", "File not saved !")
VEXA_TEXT(kReadingFile, 44, "Bitte warten, Daten werden aus File gelesen", "Please wait, reading the data from file")
VEXA_TEXT(kReadingDrive, 44, "Bitte warten, Daten werden aus VEXA gelesen", "Please wait, reading the data from VEXA")
VEXA_TEXT(kRereadingDrive, 52, "Bitte warten aktuelle VEXA Parameter werden gelesen",
          "Please wait, reading the current VEXA parameters")
VEXA_TEXT(kAskSaveToFile, 40, "VEXA-Parameter in File speichern (Y/N)", "Save VEXA parameters to file (Y/N)")
VEXA_TEXT(kAskSaveEeprom, 44, "Parameter in VEXA-EEPROM speichern (Y/N)", "Save parameters in VEXA EEPROM (Y/N)")
VEXA_TEXT(kWriteToDrive1, 40, "Parameter in VEXA mit Adresse ", "Write parameters to VEXA address ")
VEXA_TEXT(kWriteToDrive2, 12, " speichern ?", " ?")
VEXA_TEXT(kYesNoKeys, 46, "                   J/N", "                   Y/N")
VEXA_TEXT(kWritingToDrive, 55, "Parameter werden aus File VEXA.PAR in VEXA geschrieben",
          "Writing the parameters of file VEXA.PAR to VEXA")

// The jog screen. Key boxes hold 9 columns; their titles name the keys.
VEXA_TEXT(kNone, 1, "", "")
VEXA_TEXT(kKeyF1, 9, "-F1-", "-F1-")
VEXA_TEXT(kKeyF2, 9, "-F2-", "-F2-")
VEXA_TEXT(kKeyF3, 9, "-F3-", "-F3-")
VEXA_TEXT(kKeyF4, 9, "-F4-", "-F4-")
VEXA_TEXT(kKeyF5, 9, "-F5-", "-F5-")
VEXA_TEXT(kKeyF6, 9, "-F6-", "-F6-")
VEXA_TEXT(kKeyF7, 9, "-F7-", "-F7-")
VEXA_TEXT(kKeyF8, 9, "-F8-", "-F8-")
VEXA_TEXT(kKeyShiftF3, 9, "shift F3", "shift F3")
VEXA_TEXT(kKeyShiftF4, 9, "shift F4", "shift F4")
VEXA_TEXT(kKeyCtrlF1, 9, "-Strg_F1-", "-Ctrl_F1-")
VEXA_TEXT(kKeyCtrlF2, 9, "-Strg_F2-", "-Ctrl_F2-")
VEXA_TEXT(kKeyCtrlF3, 9, "-Strg_F3-", "-Ctrl_F3-")
VEXA_TEXT(kKeyCtrlF4, 9, "-Strg_F4-", "-Ctrl_F4-")
VEXA_TEXT(kKeyCtrlF5, 9, "-Strg_F5-", "-Ctrl_F5-")
VEXA_TEXT(kKeyCtrlF6, 9, "-Strg_F6-", "-Ctrl_F6-")
VEXA_TEXT(kKeyCtrlA, 13, "Strg A", "Ctrl A")
VEXA_TEXT(kJogMotor, 9, "  Motor", "  Motor")
VEXA_TEXT(kJogOn, 9, "   Ein", "   On")
VEXA_TEXT(kJogMotorOff, 9, "  Motor ", "  Motor ")
VEXA_TEXT(kJogOff, 9, "   Aus  ", "   Off  ")
VEXA_TEXT(kJogLeft, 9, "  links", "  left")
VEXA_TEXT(kJogRight, 9, "  rechts", "  right")
VEXA_TEXT(kJogSlow, 9, " langsam", "  slow")
VEXA_TEXT(kJogFast, 9, " schnell", "  fast")
VEXA_TEXT(kJogHoming1, 9, "Referenz", " Homing")
VEXA_TEXT(kJogHoming2, 9, " Fahrt  ", "  run   ")
VEXA_TEXT(kJogStart, 9, " Start", " Start")
VEXA_TEXT(kJogProgram, 9, "Programm", "Program")
VEXA_TEXT(kJogStartUpper, 9, "  START", "  START")
VEXA_TEXT(kJogMove, 9, "   Weg", "   move")
VEXA_TEXT(kJogStop, 9, "   STOP", "   STOP")
VEXA_TEXT(kJogBlank, 9, " ", " ")
VEXA_TEXT(kJogReset, 9, " Reset", " Reset")
VEXA_TEXT(kJogErrors, 9, " Fehler", " errors")
VEXA_TEXT(kJogWarning, 9, " Warnung", " warning")
VEXA_TEXT(kOut1, 5, "Out1:", "Out1:")
VEXA_TEXT(kOut2, 5, "Out2:", "Out2:")
VEXA_TEXT(kOut3, 5, "Out3:", "Out3:")
VEXA_TEXT(kOut4, 5, "Out4:", "Out4:")
// An output's state after "OutN:", both three long so that one overwrites the other.
VEXA_TEXT(kOutputOn, 3, "Ein", "On ")
VEXA_TEXT(kOutputOff, 3, "Aus", "Off")
VEXA_TEXT(kInputsTitle, 22, "Eingänge", "Inputs")
VEXA_TEXT(kMessagesTitle, 27, "VEXA-Meldungen", "VEXA messages")
// The error and warning rows of the status window.
VEXA_TEXT(kErrorRow, 2, "F:", "E:")
VEXA_TEXT(kWarningRow, 2, "W:", "W:")
// The value windows (26 columns): heading, " in ", the unit; the labels end at the mark column.
VEXA_TEXT(kSpeedHeading, 15, "Geschwindigkeit", "Velocity")
VEXA_TEXT(kAccelerationHeading, 15, "Beschleunigung", "Acceleration")
VEXA_TEXT(kUnitIn, 4, " in ", " in ")
VEXA_TEXT(kManualSlow, 14, "Hand langsam :", "Manual slow  :")
VEXA_TEXT(kManualFast, 14, "Hand schnell :", "Manual fast  :")
VEXA_TEXT(kHomingRun, 14, "Referenzfahrt:", "Homing       :")
VEXA_TEXT(kAutoMode, 14, "Auto Betrieb :", "Automatic    :")
VEXA_TEXT(kManual, 14, "Hand/Manuell :", "Manual       :")
VEXA_TEXT(kDistanceLabel, 4, "Weg:", "Dist")
// The questions when the jog screen ends (41 and 30 columns).
VEXA_TEXT(kAskSaveToFileJog, 30, "Parameter in File Speichern ?", "Save parameters to file ?")
VEXA_TEXT(kYesNoKeysJog, 30, "           J/N", "           Y/N")

// The program editor: footer, key boxes (10 columns), the status boxes.
VEXA_TEXT(kEditorKeys, 72, "alt+e=Ende  alt+s=Speichern", "alt+e=Exit  alt+s=Save")
VEXA_TEXT(kProgLine, 10, "  Zeile", "  Line")
VEXA_TEXT(kProgRun, 10, "Ausführen", "   run")
VEXA_TEXT(kProgProgram, 10, "Programm", "Program")
VEXA_TEXT(kProgStep, 10, " Schritt", "  step")
VEXA_TEXT(kProgStore1, 10, " in VEXA", " Store in")
VEXA_TEXT(kProgStore2, 10, "speichern", "  VEXA")
VEXA_TEXT(kProgVexa, 10, "  VEXA", "  VEXA")
VEXA_TEXT(kProgStart, 10, "  Start", "  Start")
VEXA_TEXT(kDriveNumberEditor, 14, "Antriebs Nr.", "Drive no.")
VEXA_TEXT(kCannotInsert, 12, " geht nicht", " no room")
VEXA_TEXT(kOk, 12, "     ok", "     ok")
// Program files: the question window (12 columns), the file notices (14 columns).
VEXA_TEXT(kSave, 12, " Speichern", " Save")
VEXA_TEXT(kFileNameQuestion, 12, "Dateiname ?", "File name ?")
VEXA_TEXT(kSaveFirst1, 12, "  Vorher", " Save the")
VEXA_TEXT(kSaveFirst2, 12, " Speichern", " program")
VEXA_TEXT(kSaveFirstKeys, 12, "   (J/N)", "   (Y/N)")
VEXA_TEXT(kFileNot, 14, "Datei nicht", "File not")
VEXA_TEXT(kFileNotSaved2, 14, "gespeichert !", "saved !")
VEXA_TEXT(kFileNotReadable2, 14, "lesbar !", "readable !")
VEXA_TEXT(kNoFiles1, 14, "keine Dateien", "no files")
VEXA_TEXT(kNoFiles2, 14, "vorhanden", "found")
VEXA_TEXT(kNotProgram1, 12, "kein VEXA", "no VEXA")
VEXA_TEXT(kNotProgram2, 12, "  File !", "  file !")
// Transfer and listing (18 columns), the start selection (9 columns), the start notice.
VEXA_TEXT(kListingError1, 18, "     Fehler", "     Error")
VEXA_TEXT(kListingError2, 18, "Programm Listen !", "listing program !")
VEXA_TEXT(kListingErrorOk, 18, "       ok", "       ok")
VEXA_TEXT(kWritingProgram, 38, "Programm wird in die VEXA geschrieben", "Writing the program into the VEXA")
VEXA_TEXT(kWritingProgramWait, 38, "         Bitte warten !", "         Please wait !")
VEXA_TEXT(kStartStart, 9, "Starten     ", "Start    ")
VEXA_TEXT(kStartLine, 9, "Zeile", "Line")
VEXA_TEXT(kStartChar, 9, "Zeichen", "Character")
VEXA_TEXT(kStartStop, 9, "Stop", "Stop")
VEXA_TEXT(kStartDrive, 9, "Antriebs Nr.", "Drive no.")
VEXA_TEXT(kStartWait1, 11, "  Bitte", "  Please")
VEXA_TEXT(kStartWait2, 11, "  warten", "  wait")
VEXA_TEXT(kStartDataOk, 11, "Daten ok !", "Data ok !")
VEXA_TEXT(kStartAsk, 11, "Start(J/N)", "Start(Y/N)")

// Catalogue choices whose English text is longer than the German choice window is wide: the
// window shows these short forms (the value field has room for the whole text).
VEXA_TEXT(kChoiceCurrentReduction, 21, "Stromabsenkung aktiv", "Current reduction on")
VEXA_TEXT(kChoiceEdge, 8, "Flanke  ", "Edge    ")
VEXA_TEXT(kChoiceStatic, 8, "Statisch", "Static  ")
VEXA_TEXT(kChoiceNoStepControl, 23, "ohne Schrittüberwachung", "no step angle control")

// The notice that takes the whole terminal while it is smaller than 80 x 25 (its size follows
// the first line).
VEXA_TEXT(kTooSmall, 70, "Terminal zu klein: ", "Terminal too small: ")
VEXA_TEXT(kTooSmallNeeded, 80, "Benötigt: 80 x 25 Zeichen", "Needed: 80 x 25 characters")
VEXA_TEXT(kTooSmallEnlarge, 80, "Bitte das Fenster vergrößern.", "Please make the window larger.")
VEXA_TEXT(kTooSmallQuit, 80, "Strg+C beendet das Programm.", "Ctrl+C ends the program.")
