<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>APIError</name>
    <message>
        <source>Bad response: %1</source>
        <translation>Ungültige Antwort: %1</translation>
    </message>
    <message>
        <source>Not signed in</source>
        <translation>Nicht angemeldet</translation>
    </message>
    <message>
        <source>This device was revoked in DAXO. Sign in again to re-register it.</source>
        <translation>Dieses Gerät wurde in DAXO widerrufen. Melden Sie sich erneut an, um es wieder zu registrieren.</translation>
    </message>
</context>
<context>
    <name>AccessibilityHelp</name>
    <message>
        <source>DAXO learns the window in front from the desktop:

• X11 (any EWMH window manager), sway, Hyprland and other wlroots compositors: nothing to do.
• KDE Plasma on Wayland: KWin scripting must be allowed.
• GNOME on Wayland: install and enable the DAXO Activity GNOME Shell extension (shipped in /usr/share/daxo-activity/gnome-shell/), then log out and in.

Page addresses and document names also need the desktop&apos;s accessibility support (GNOME: gsettings set org.gnome.desktop.interface toolkit-accessibility true); restart your browsers after turning it on. “daxoctl probe” shows what DAXO sees.</source>
        <translation>DAXO erfährt das Fenster im Vordergrund vom Desktop:

• X11 (jeder EWMH-Fenstermanager), sway, Hyprland und andere wlroots-Compositoren: Nichts zu tun.
• KDE Plasma unter Wayland: KWin-Skripte müssen erlaubt sein.
• GNOME unter Wayland: Installieren und aktivieren Sie die GNOME-Shell-Erweiterung „DAXO Activity“ (mitgeliefert in /usr/share/daxo-activity/gnome-shell/), melden Sie sich dann ab und wieder an.

Seitenadressen und Dokumentnamen brauchen außerdem die Barrierefreiheit des Desktops (GNOME: gsettings set org.gnome.desktop.interface toolkit-accessibility true); starten Sie Ihre Browser neu, nachdem Sie sie eingeschaltet haben. „daxoctl probe“ zeigt, was DAXO sieht.</translation>
    </message>
    <message>
        <source>Allow accessibility access</source>
        <translation>Zugriff über die Barrierefreiheit erlauben</translation>
    </message>
    <message>
        <source>DAXO reads the title of the window you&apos;re working in (for example “Henderson_kitchen.skp”); that is how it knows which project you&apos;re on. Window titles come from the desktop. Page addresses and document names come through the desktop&apos;s accessibility interface, which browsers and editors only offer while it is on. DAXO takes no screenshots and never reads what is inside a window.</source>
        <translation>DAXO liest den Titel des Fensters, in dem Sie arbeiten (zum Beispiel „Henderson_kitchen.skp“); so erkennt es, an welchem Projekt Sie sind. Fenstertitel kommen vom Desktop. Seitenadressen und Dokumentnamen kommen über die Barrierefreiheitsschnittstelle des Desktops, die Browser und Editoren nur anbieten, solange sie eingeschaltet ist. DAXO macht keine Bildschirmfotos und liest nie, was in einem Fenster steht.</translation>
    </message>
    <message>
        <source>Turn on the desktop&apos;s accessibility support here or in your desktop&apos;s accessibility settings, then restart your browsers.</source>
        <translation>Schalten Sie die Barrierefreiheit des Desktops hier oder in den Barrierefreiheitseinstellungen Ihres Desktops ein und starten Sie dann Ihre Browser neu.</translation>
    </message>
</context>
<context>
    <name>BrowserLaunch</name>
    <message>
        <source>For every user of this computer instead, run: %1</source>
        <translation>Für alle Benutzer dieses Computers führen Sie stattdessen aus: %1</translation>
    </message>
</context>
<context>
    <name>DataExport</name>
    <message>
        <source>The database could not be read: %1</source>
        <translation>Die Datenbank konnte nicht gelesen werden: %1</translation>
    </message>
    <message>
        <source>%1 could not be written: %2</source>
        <translation>%1 konnte nicht geschrieben werden: %2</translation>
    </message>
</context>
<context>
    <name>GnomeDesktop</name>
    <message>
        <source>On GNOME, DAXO learns the window in front from its GNOME Shell extension “DAXO Activity”</source>
        <translation>Unter GNOME erfährt DAXO das Fenster im Vordergrund über seine GNOME-Shell-Erweiterung „DAXO Activity“</translation>
    </message>
    <message>
        <source>%1. DAXO has installed it for this version of GNOME Shell, which loads it when you log in: log out and back in once.</source>
        <translation>%1. DAXO hat sie für diese Version der GNOME Shell installiert, die sie bei der Anmeldung lädt: Melden Sie sich einmal ab und wieder an.</translation>
    </message>
    <message>
        <source>%1, which GNOME Shell has not loaded. GNOME Shell finds new extensions when you log in: log out and back in once after installing DAXO.</source>
        <translation>%1, die die GNOME Shell nicht geladen hat. Die GNOME Shell findet neue Erweiterungen bei der Anmeldung: Melden Sie sich nach der Installation von DAXO einmal ab und wieder an.</translation>
    </message>
    <message>
        <source>%1, which is switched off.</source>
        <translation>%1, die ausgeschaltet ist.</translation>
    </message>
    <message>
        <source>Turn on the GNOME Shell extension</source>
        <translation>GNOME-Shell-Erweiterung einschalten</translation>
    </message>
    <message>
        <source>%1, which GNOME Shell could not start. The Extensions application shows why; updating DAXO usually helps.</source>
        <translation>%1, die die GNOME Shell nicht starten konnte. Die Anwendung „Erweiterungen“ zeigt den Grund; meist hilft ein Update von DAXO.</translation>
    </message>
</context>
<context>
    <name>LoginItem</name>
    <message>
        <source>Could not remove &quot;%1&quot;: %2.</source>
        <translation>„%1“ konnte nicht entfernt werden: %2.</translation>
    </message>
    <message>
        <source>Could not create the folder &quot;%1&quot;: %2.</source>
        <translation>Der Ordner „%1“ konnte nicht angelegt werden: %2.</translation>
    </message>
    <message>
        <source>permission denied or not a folder</source>
        <translation>Zugriff verweigert oder kein Ordner</translation>
    </message>
    <message>
        <source>Could not write &quot;%1&quot;: %2.</source>
        <translation>„%1“ konnte nicht geschrieben werden: %2.</translation>
    </message>
</context>
<context>
    <name>NetworkFailure</name>
    <message>
        <source>Could not connect to the server.</source>
        <translation>Keine Verbindung zum Server möglich.</translation>
    </message>
    <message>
        <source>The network connection was lost.</source>
        <translation>Die Netzwerkverbindung wurde unterbrochen.</translation>
    </message>
    <message>
        <source>A server with the specified hostname could not be found.</source>
        <translation>Ein Server mit dem angegebenen Hostnamen wurde nicht gefunden.</translation>
    </message>
    <message>
        <source>The request timed out.</source>
        <translation>Zeitüberschreitung bei der Anfrage.</translation>
    </message>
    <message>
        <source>The request was cancelled.</source>
        <translation>Die Anfrage wurde abgebrochen.</translation>
    </message>
    <message>
        <source>An SSL error has occurred and a secure connection to the server cannot be made.</source>
        <translation>Ein SSL-Fehler ist aufgetreten; eine sichere Verbindung zum Server ist nicht möglich.</translation>
    </message>
    <message>
        <source>The Internet connection appears to be offline.</source>
        <translation>Offenbar besteht keine Internetverbindung.</translation>
    </message>
    <message>
        <source>Too many HTTP redirects.</source>
        <translation>Zu viele HTTP-Weiterleitungen.</translation>
    </message>
    <message>
        <source>The server redirected to an insecure address.</source>
        <translation>Der Server hat auf eine unsichere Adresse weitergeleitet.</translation>
    </message>
    <message>
        <source>Could not connect to the proxy server.</source>
        <translation>Keine Verbindung zum Proxyserver möglich.</translation>
    </message>
    <message>
        <source>The server&apos;s response could not be read.</source>
        <translation>Die Antwort des Servers konnte nicht gelesen werden.</translation>
    </message>
    <message>
        <source>The network connection failed.</source>
        <translation>Die Netzwerkverbindung ist fehlgeschlagen.</translation>
    </message>
</context>
<context>
    <name>PanelContent</name>
    <message>
        <source>Synced %1</source>
        <translation>Synchronisiert um %1</translation>
    </message>
    <message>
        <source>Unattributed</source>
        <translation>Nicht zugeordnet</translation>
    </message>
    <message>
        <source>No matched work yet today.</source>
        <translation>Heute noch keine zugeordnete Arbeit.</translation>
    </message>
    <message>
        <source>Syncing your projects…</source>
        <translation>Ihre Projekte werden synchronisiert…</translation>
    </message>
    <message>
        <source>%1 in %2</source>
        <translation>%1 in %2</translation>
    </message>
    <message>
        <source>Today: %1 matched</source>
        <translation>Heute: %1 zugeordnet</translation>
    </message>
</context>
<context>
    <name>PrivacyLines</name>
    <message>
        <source>Metadata only. No screenshots, no keystrokes, no page or document content, no audio.</source>
        <translation>Nur Metadaten. Keine Bildschirmfotos, keine Tastatureingaben, keine Seiten- oder Dokumentinhalte, kein Ton.</translation>
    </message>
    <message>
        <source>Only apps you allow are sampled. Private and incognito windows are never sampled.</source>
        <translation>Nur Apps, die Sie erlauben, werden erfasst. Private und Inkognito-Fenster werden nie erfasst.</translation>
    </message>
    <message>
        <source>Raw activity stays on this device and is deleted after 14 days. Only work DAXO could match to one of your projects is sent, as a project, an app name, a duration, and the words that matched.</source>
        <translation>Die Rohdaten Ihrer Aktivität bleiben auf diesem Gerät und werden nach 14 Tagen gelöscht. Gesendet wird nur Arbeit, die DAXO einem Ihrer Projekte zuordnen konnte – als Projekt, App-Name, Dauer und die Wörter, die gepasst haben.</translation>
    </message>
    <message>
        <source>Studio admins see the hours you accept, never your activity.</source>
        <translation>Studio-Admins sehen die Stunden, die Sie annehmen – nie Ihre Aktivität.</translation>
    </message>
    <message>
        <source>Pause any time. Delete everything any time. Revoke this device in the Devices tab of DAXO Settings, or under Settings › Time in the DAXO web app.</source>
        <translation>Jederzeit pausieren. Jederzeit alles löschen. Widerrufen Sie dieses Gerät im Tab „Geräte“ der DAXO-Einstellungen oder in der DAXO-Web-App unter Einstellungen › Zeit.</translation>
    </message>
</context>
<context>
    <name>StatusText</name>
    <message>
        <source>Paused until %1</source>
        <translation>Pausiert bis %1</translation>
    </message>
    <message>
        <source>Signed out</source>
        <translation>Abgemeldet</translation>
    </message>
    <message>
        <source>Finish setup</source>
        <translation>Einrichtung abschließen</translation>
    </message>
    <message>
        <source>Paused until you turn it on</source>
        <translation>Pausiert bis auf Weiteres</translation>
    </message>
    <message>
        <source>Tracking %1</source>
        <translation>Erfasse %1</translation>
    </message>
    <message>
        <source>Paused</source>
        <translation>Pausiert</translation>
    </message>
    <message>
        <source>%1 is not tracked</source>
        <translation>%1 wird nicht erfasst</translation>
    </message>
    <message>
        <source>Idle</source>
        <translation>Inaktiv</translation>
    </message>
    <message>
        <source>Outside work hours</source>
        <translation>Außerhalb der Arbeitszeit</translation>
    </message>
    <message>
        <source>Private window, not sampled</source>
        <translation>Privates Fenster, wird nicht erfasst</translation>
    </message>
    <message>
        <source>%1 shows no page addresses, not sampled</source>
        <translation>%1 zeigt keine Seitenadressen, wird nicht erfasst</translation>
    </message>
    <message>
        <source>Can&apos;t read windows on this desktop</source>
        <translation>Fenster nicht lesbar</translation>
    </message>
    <message>
        <source>Not tracking</source>
        <translation>Keine Erfassung</translation>
    </message>
</context>
<context>
    <name>Summary</name>
    <message>
        <source>Project</source>
        <translation>Projekt</translation>
    </message>
</context>
<context>
    <name>WeekContent</name>
    <message>
        <source>Unattributed</source>
        <translation>Nicht zugeordnet</translation>
    </message>
</context>
<context>
    <name>daxo::AppState</name>
    <message>
        <source>Local database could not be opened (%1); data is kept in memory until you quit.</source>
        <translation>Die lokale Datenbank konnte nicht geöffnet werden (%1); die Daten bleiben bis zum Beenden nur im Arbeitsspeicher.</translation>
    </message>
    <message>
        <source>Local database cannot be written (%1); sessions are kept in memory until it can.</source>
        <translation>In die lokale Datenbank kann nicht geschrieben werden (%1); Sitzungen bleiben im Arbeitsspeicher, bis es wieder geht.</translation>
    </message>
    <message>
        <source>%1 is writing to the local database; tracking starts when it ends.</source>
        <translation>%1 schreibt in die lokale Datenbank; die Erfassung beginnt, sobald es fertig ist.</translation>
    </message>
    <message>
        <source>Another program</source>
        <translation>Ein anderes Programm</translation>
    </message>
</context>
<context>
    <name>daxo::BrowserSetup</name>
    <message>
        <source>DAXO could not set up %1: add --force-renderer-accessibility to the Exec lines of its entry in %2 yourself.</source>
        <translation>DAXO konnte %1 nicht einrichten: Ergänzen Sie --force-renderer-accessibility selbst in den Exec-Zeilen seines Eintrags in %2.</translation>
    </message>
    <message>
        <source>Quit %1 completely and start it again.</source>
        <translation>Beenden Sie %1 vollständig und starten Sie es neu.</translation>
    </message>
</context>
<context>
    <name>daxo::RulesService</name>
    <message>
        <source>Saved locally; will sync when online (%1)</source>
        <translation>Lokal gespeichert; wird synchronisiert, sobald eine Verbindung besteht (%1)</translation>
    </message>
    <message>
        <source>The service refused the rule “%1”: %2</source>
        <translation>Der Dienst hat die Regel „%1“ abgelehnt: %2</translation>
    </message>
</context>
<context>
    <name>daxo::UpdateChecker</name>
    <message>
        <source>You have %1.</source>
        <translation>Sie haben %1.</translation>
    </message>
    <message>
        <source>Update DAXO Activity with your system&apos;s package manager.</source>
        <translation>Aktualisieren Sie DAXO Activity mit der Paketverwaltung Ihres Systems.</translation>
    </message>
    <message>
        <source>DAXO %1 is available</source>
        <translation>DAXO %1 ist verfügbar</translation>
    </message>
    <message>
        <source>You&apos;re up to date</source>
        <translation>DAXO ist auf dem neuesten Stand</translation>
    </message>
    <message>
        <source>DAXO %1 is the latest version.</source>
        <translation>DAXO %1 ist die neueste Version.</translation>
    </message>
    <message>
        <source>Couldn&apos;t check for updates</source>
        <translation>Suche nach Updates fehlgeschlagen</translation>
    </message>
</context>
<context>
    <name>daxo::ui::AccessibilityStep</name>
    <message>
        <source>Turn on accessibility</source>
        <translation>Barrierefreiheit einschalten</translation>
    </message>
    <message>
        <source>Chromium-based browsers show their pages only when started with --force-renderer-accessibility. Until then DAXO does not sample their windows: without the address it cannot leave out private and sensitive sites.</source>
        <translation>Chromium-basierte Browser zeigen ihre Seiten nur, wenn sie mit --force-renderer-accessibility gestartet werden. Bis dahin erfasst DAXO ihre Fenster nicht: Ohne die Adresse kann es private und vertrauliche Seiten nicht auslassen.</translation>
    </message>
    <message>
        <source>Set up Chromium-based browsers</source>
        <translation>Chromium-basierte Browser einrichten</translation>
    </message>
    <message>
        <source>Skip for now</source>
        <translation>Vorerst überspringen</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>Weiter</translation>
    </message>
    <message>
        <source>Accessibility is on. Restart your browsers so that they offer page addresses.</source>
        <translation>Die Barrierefreiheit ist eingeschaltet. Starten Sie Ihre Browser neu, damit sie Seitenadressen anbieten.</translation>
    </message>
    <message>
        <source>The desktop did not turn accessibility on. Turn it on in your desktop&apos;s accessibility settings, then restart your browsers.</source>
        <translation>Der Desktop hat die Barrierefreiheit nicht eingeschaltet. Schalten Sie sie in den Barrierefreiheitseinstellungen Ihres Desktops ein und starten Sie dann Ihre Browser neu.</translation>
    </message>
    <message>
        <source>The desktop did not allow it. Try again from its own settings.</source>
        <translation>Der Desktop hat es nicht erlaubt. Versuchen Sie es über seine eigenen Einstellungen erneut.</translation>
    </message>
    <message>
        <source>Granted</source>
        <translation>Erteilt</translation>
    </message>
    <message>
        <source>Waiting for permission…</source>
        <translation>Warte auf Erlaubnis…</translation>
    </message>
</context>
<context>
    <name>daxo::ui::AppsStep</name>
    <message>
        <source>Pick the apps DAXO may look at</source>
        <translation>Wählen Sie die Apps, die DAXO ansehen darf</translation>
    </message>
    <message>
        <source>Design, office, browser, meeting and AI apps are on by default. Anything off is never sampled. Change this any time in Settings.</source>
        <translation>Design-, Office-, Browser-, Meeting- und KI-Apps sind von Anfang an eingeschaltet. Was ausgeschaltet ist, wird nie erfasst. Sie können das jederzeit in den Einstellungen ändern.</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>Weiter</translation>
    </message>
</context>
<context>
    <name>daxo::ui::AssignSheet</name>
    <message>
        <source>DAXO will remember: document “%1” → the project you pick.</source>
        <translation>DAXO merkt sich: Dokument „%1“ → das Projekt, das Sie wählen.</translation>
    </message>
    <message>
        <source>DAXO will remember: domain “%1” → the project you pick.</source>
        <translation>DAXO merkt sich: Domain „%1“ → das Projekt, das Sie wählen.</translation>
    </message>
    <message>
        <source>DAXO will remember: path prefix “%1” → the project you pick.</source>
        <translation>DAXO merkt sich: Pfadanfang „%1“ → das Projekt, das Sie wählen.</translation>
    </message>
    <message>
        <source>DAXO will remember: app “%1” → the project you pick.</source>
        <translation>DAXO merkt sich: App „%1“ → das Projekt, das Sie wählen.</translation>
    </message>
    <message>
        <source>The file %1</source>
        <translation>Die Datei %1</translation>
    </message>
    <message>
        <source>All pages on %1</source>
        <translation>Alle Seiten auf %1</translation>
    </message>
    <message>
        <source>Every file under %1</source>
        <translation>Alle Dateien unter %1</translation>
    </message>
    <message>
        <source>All of %1</source>
        <translation>Alles in %1</translation>
    </message>
    <message>
        <source>Assign</source>
        <translation>Zuordnen</translation>
    </message>
    <message>
        <source>Assign %1 in %2</source>
        <translation>%1 in %2 zuordnen</translation>
    </message>
    <message>
        <source>Search projects</source>
        <translation>Projekte suchen</translation>
    </message>
    <message>
        <source>Projects</source>
        <translation>Projekte</translation>
    </message>
    <message>
        <source>Assigning…</source>
        <translation>Wird zugeordnet…</translation>
    </message>
    <message>
        <source>Assigning</source>
        <translation>Wird zugeordnet</translation>
    </message>
    <message>
        <source>Ignore this</source>
        <translation>Ignorieren</translation>
    </message>
    <message>
        <source>Never match this pattern to a project</source>
        <translation>Dieses Muster nie einem Projekt zuordnen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>daxo::ui::DevicesSettings</name>
    <message>
        <source>Devices that can send activity blocks to your DAXO account. Revoking one stops its uploads immediately.</source>
        <translation>Geräte, die Aktivitätsblöcke an Ihr DAXO-Konto senden dürfen. Ein widerrufenes Gerät kann sofort nichts mehr hochladen.</translation>
    </message>
    <message>
        <source>Devices</source>
        <translation>Geräte</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Platform</source>
        <translation>Plattform</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>Last seen</source>
        <translation>Zuletzt gesehen</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <source>this computer</source>
        <translation>dieser Computer</translation>
    </message>
    <message>
        <source>Revoked</source>
        <translation>Widerrufen</translation>
    </message>
    <message>
        <source>Revoke</source>
        <translation>Widerrufen</translation>
    </message>
</context>
<context>
    <name>daxo::ui::DoneStep</name>
    <message>
        <source>You&apos;re set</source>
        <translation>Alles bereit</translation>
    </message>
    <message>
        <source>DAXO now sits in your system tray. Tonight it drafts the hours it saw you work, and you review them at %1. Nothing is billed until you accept it.</source>
        <translation>DAXO sitzt jetzt in Ihrer Systemleiste. Heute Abend entwirft es die Stunden, in denen es Sie arbeiten sah, und Sie prüfen sie unter %1. Abgerechnet wird nichts, bevor Sie es annehmen.</translation>
    </message>
    <message>
        <source>Launch DAXO at login</source>
        <translation>DAXO bei der Anmeldung starten</translation>
    </message>
    <message>
        <source>Start tracking</source>
        <translation>Erfassung starten</translation>
    </message>
</context>
<context>
    <name>daxo::ui::FileDialogExportLocation</name>
    <message>
        <source>Export my data</source>
        <translation>Meine Daten exportieren</translation>
    </message>
    <message>
        <source>Export the sessions and blocks stored on this computer</source>
        <translation>Die auf diesem Computer gespeicherten Sitzungen und Blöcke exportieren</translation>
    </message>
    <message>
        <source>As one JSON file, or as two CSV files (sessions.csv and blocks.csv) in a folder.</source>
        <translation>Als eine JSON-Datei oder als zwei CSV-Dateien (sessions.csv und blocks.csv) in einem Ordner.</translation>
    </message>
    <message>
        <source>One JSON file…</source>
        <translation>Eine JSON-Datei…</translation>
    </message>
    <message>
        <source>Two CSV files…</source>
        <translation>Zwei CSV-Dateien…</translation>
    </message>
</context>
<context>
    <name>daxo::ui::GeneralSettings</name>
    <message>
        <source>S</source>
        <comment>Sunday</comment>
        <translation>So</translation>
    </message>
    <message>
        <source>M</source>
        <comment>Monday</comment>
        <translation>Mo</translation>
    </message>
    <message>
        <source>T</source>
        <comment>Tuesday</comment>
        <translation>Di</translation>
    </message>
    <message>
        <source>W</source>
        <comment>Wednesday</comment>
        <translation>Mi</translation>
    </message>
    <message>
        <source>T</source>
        <comment>Thursday</comment>
        <translation>Do</translation>
    </message>
    <message>
        <source>F</source>
        <comment>Friday</comment>
        <translation>Fr</translation>
    </message>
    <message>
        <source>S</source>
        <comment>Saturday</comment>
        <translation>Sa</translation>
    </message>
    <message>
        <source>Launch DAXO at login</source>
        <translation>DAXO bei der Anmeldung starten</translation>
    </message>
    <message>
        <source>Work hours</source>
        <translation>Arbeitszeit</translation>
    </message>
    <message>
        <source>Only track during work hours</source>
        <translation>Nur während der Arbeitszeit erfassen</translation>
    </message>
    <message>
        <source>Work hours start</source>
        <translation>Beginn der Arbeitszeit</translation>
    </message>
    <message>
        <source>Work hours end</source>
        <translation>Ende der Arbeitszeit</translation>
    </message>
    <message>
        <source>From</source>
        <translation>Von</translation>
    </message>
    <message>
        <source>To</source>
        <translation>Bis</translation>
    </message>
</context>
<context>
    <name>daxo::ui::MessageBoxPrompts</name>
    <message>
        <source>Download</source>
        <translation>Herunterladen</translation>
    </message>
    <message>
        <source>Later</source>
        <translation>Später</translation>
    </message>
    <message>
        <source>Open DAXO</source>
        <translation>DAXO öffnen</translation>
    </message>
</context>
<context>
    <name>daxo::ui::OnboardingWindow</name>
    <message>
        <source>Welcome to DAXO</source>
        <translation>Willkommen bei DAXO</translation>
    </message>
</context>
<context>
    <name>daxo::ui::PanelView</name>
    <message>
        <source>For 1 hour</source>
        <translation>Für 1 Stunde</translation>
    </message>
    <message>
        <source>For the rest of today</source>
        <translation>Für den Rest des Tages</translation>
    </message>
    <message>
        <source>Until I turn it on</source>
        <translation>Bis ich sie wieder einschalte</translation>
    </message>
    <message>
        <source>Sign in to start tracking time for your DAXO projects.</source>
        <translation>Melden Sie sich an, um die Zeit für Ihre DAXO-Projekte zu erfassen.</translation>
    </message>
    <message>
        <source>Finish setup</source>
        <translation>Einrichtung abschließen</translation>
    </message>
    <message>
        <source>DAXO can&apos;t read windows on this desktop</source>
        <translation>DAXO kann auf diesem Desktop keine Fenster lesen</translation>
    </message>
    <message>
        <source>DAXO reads window titles to match work to projects. This desktop does not let it read them yet.</source>
        <translation>DAXO liest Fenstertitel, um Arbeit Projekten zuzuordnen. Dieser Desktop lässt es sie noch nicht lesen.</translation>
    </message>
    <message>
        <source>How to fix this</source>
        <translation>So beheben Sie das</translation>
    </message>
    <message>
        <source>%1 shows DAXO no page addresses</source>
        <translation>%1 zeigt DAXO keine Seitenadressen</translation>
    </message>
    <message>
        <source>Without the address DAXO cannot leave out private and sensitive sites, so %1&apos;s windows are not sampled. %1 shows its pages when started with --force-renderer-accessibility.</source>
        <translation>Ohne die Adresse kann DAXO private und vertrauliche Seiten nicht auslassen, daher werden die Fenster von %1 nicht erfasst. %1 zeigt seine Seiten, wenn es mit --force-renderer-accessibility gestartet wird.</translation>
    </message>
    <message>
        <source>Undo the set-up</source>
        <translation>Einrichtung rückgängig machen</translation>
    </message>
    <message>
        <source>Set up %1</source>
        <translation>%1 einrichten</translation>
    </message>
    <message>
        <source>This device was revoked</source>
        <translation>Dieses Gerät wurde widerrufen</translation>
    </message>
    <message>
        <source>Uploads are stopped. Sign out and back in to register it again.</source>
        <translation>Uploads sind angehalten. Melden Sie sich ab und wieder an, um es erneut zu registrieren.</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>Herunterladen</translation>
    </message>
    <message>
        <source>TODAY</source>
        <translation>HEUTE</translation>
    </message>
    <message>
        <source>UNATTRIBUTED</source>
        <translation>NICHT ZUGEORDNET</translation>
    </message>
    <message>
        <source>Assign</source>
        <translation>Zuordnen</translation>
    </message>
    <message>
        <source>Show all %1</source>
        <translation>Alle %1 anzeigen</translation>
    </message>
    <message>
        <source>Stays on this computer. Never uploaded.</source>
        <translation>Bleibt auf diesem Computer. Wird nie hochgeladen.</translation>
    </message>
    <message>
        <source>Resume tracking</source>
        <translation>Erfassung fortsetzen</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pausieren</translation>
    </message>
    <message>
        <source>This week</source>
        <translation>Diese Woche</translation>
    </message>
    <message>
        <source>Open DAXO › Time</source>
        <translation>DAXO › Zeit öffnen</translation>
    </message>
    <message>
        <source>Settings…</source>
        <translation>Einstellungen…</translation>
    </message>
    <message>
        <source>Check for Updates…</source>
        <translation>Nach Updates suchen…</translation>
    </message>
    <message>
        <source>Quit DAXO</source>
        <translation>DAXO beenden</translation>
    </message>
</context>
<context>
    <name>daxo::ui::PrivacySettings</name>
    <message>
        <source>What DAXO collects</source>
        <translation>Was DAXO erfasst</translation>
    </message>
    <message>
        <source>On this computer</source>
        <translation>Auf diesem Computer</translation>
    </message>
    <message>
        <source>Local sessions (14-day retention)</source>
        <translation>Lokale Sitzungen (14 Tage aufbewahrt)</translation>
    </message>
    <message>
        <source>Matched blocks</source>
        <translation>Zugeordnete Blöcke</translation>
    </message>
    <message>
        <source>Database</source>
        <translation>Datenbank</translation>
    </message>
    <message>
        <source>Account</source>
        <translation>Konto</translation>
    </message>
    <message>
        <source>Signed in as</source>
        <translation>Angemeldet als</translation>
    </message>
    <message>
        <source>Sign out</source>
        <translation>Abmelden</translation>
    </message>
    <message>
        <source>Delete all local data…</source>
        <translation>Alle lokalen Daten löschen…</translation>
    </message>
    <message>
        <source>Delete all local data?</source>
        <translation>Alle lokalen Daten löschen?</translation>
    </message>
    <message>
        <source>Removes every session, block, synced project name and rule from this computer, forgets the sign-in, and resets settings. Nothing already accepted at /time is affected.</source>
        <translation>Entfernt alle Sitzungen, Blöcke, synchronisierten Projektnamen und Regeln von diesem Computer, vergisst die Anmeldung und setzt die Einstellungen zurück. Was unter /time bereits angenommen wurde, bleibt unberührt.</translation>
    </message>
    <message>
        <source>Delete everything and sign out</source>
        <translation>Alles löschen und abmelden</translation>
    </message>
    <message>
        <source>1 session</source>
        <translation>1 Sitzung</translation>
    </message>
    <message numerus="yes">
        <source>%n sessions</source>
        <translation>
            <numerusform>%n Sitzung</numerusform>
            <numerusform>%n Sitzungen</numerusform>
        </translation>
    </message>
    <message>
        <source>1 block</source>
        <translation>1 Block</translation>
    </message>
    <message numerus="yes">
        <source>%n blocks</source>
        <translation>
            <numerusform>%n Block</numerusform>
            <numerusform>%n Blöcke</numerusform>
        </translation>
    </message>
    <message>
        <source>Export my data…</source>
        <translation>Meine Daten exportieren…</translation>
    </message>
    <message>
        <source>Exported %1 and %2 to %3</source>
        <translation>%1 und %2 nach %3 exportiert</translation>
    </message>
    <message>
        <source>Nothing was exported. %1</source>
        <translation>Nichts wurde exportiert. %1</translation>
    </message>
</context>
<context>
    <name>daxo::ui::PrivacyStep</name>
    <message>
        <source>What DAXO collects, and what it never does</source>
        <translation>Was DAXO erfasst – und was es nie tut</translation>
    </message>
    <message>
        <source>I understand, continue</source>
        <translation>Verstanden, weiter</translation>
    </message>
</context>
<context>
    <name>daxo::ui::ProgressCapsules</name>
    <message>
        <source>Step 1 of %1</source>
        <translation>Schritt 1 von %1</translation>
    </message>
    <message>
        <source>Step %1 of %2</source>
        <translation>Schritt %1 von %2</translation>
    </message>
</context>
<context>
    <name>daxo::ui::RulesSettings</name>
    <message>
        <source>document</source>
        <translation>Dokument</translation>
    </message>
    <message>
        <source>domain</source>
        <translation>Domain</translation>
    </message>
    <message>
        <source>path prefix</source>
        <translation>Pfadanfang</translation>
    </message>
    <message>
        <source>app</source>
        <translation>App</translation>
    </message>
    <message>
        <source>Ignore</source>
        <translation>Ignorieren</translation>
    </message>
    <message>
        <source>Rules are what DAXO learned from your Assign choices and your reviews at /time. They match first, at full confidence.</source>
        <translation>Regeln hat DAXO aus Ihren Zuordnungen und Ihren Prüfungen unter /time gelernt. Sie greifen zuerst, mit voller Sicherheit.</translation>
    </message>
    <message>
        <source>Deleting a rule matches the work of the last 14 days that it settled again. Hours already sent stay on your ledger; correct them at /time.</source>
        <translation>Wird eine Regel gelöscht, ordnet DAXO die Arbeit der letzten 14 Tage, die sie festgelegt hatte, neu zu. Bereits gesendete Stunden bleiben bei DAXO erfasst; korrigieren Sie sie unter /time.</translation>
    </message>
    <message>
        <source>Not yet synced</source>
        <translation>Noch nicht synchronisiert</translation>
    </message>
    <message>
        <source>Rules</source>
        <translation>Regeln</translation>
    </message>
    <message>
        <source>Kind</source>
        <translation>Art</translation>
    </message>
    <message>
        <source>Pattern</source>
        <translation>Muster</translation>
    </message>
    <message>
        <source>Project</source>
        <translation>Projekt</translation>
    </message>
    <message>
        <source>Source</source>
        <translation>Quelle</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <source>Synced %1</source>
        <translation>Synchronisiert um %1</translation>
    </message>
    <message>
        <source>Not synced yet</source>
        <translation>Noch nicht synchronisiert</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
</context>
<context>
    <name>daxo::ui::SettingsWindow</name>
    <message>
        <source>DAXO Settings</source>
        <translation>DAXO-Einstellungen</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Allgemein</translation>
    </message>
    <message>
        <source>Tracked apps</source>
        <translation>Erfasste Apps</translation>
    </message>
    <message>
        <source>Rules</source>
        <translation>Regeln</translation>
    </message>
    <message>
        <source>Devices</source>
        <translation>Geräte</translation>
    </message>
    <message>
        <source>Privacy &amp; Data</source>
        <translation>Datenschutz &amp; Daten</translation>
    </message>
</context>
<context>
    <name>daxo::ui::Shell</name>
    <message>
        <source>DAXO can&apos;t read windows on this desktop</source>
        <translation>DAXO kann auf diesem Desktop keine Fenster lesen</translation>
    </message>
</context>
<context>
    <name>daxo::ui::SignInStep</name>
    <message>
        <source>Sign in to DAXO</source>
        <translation>Bei DAXO anmelden</translation>
    </message>
    <message>
        <source>Use the email you sign in to %1 with. We&apos;ll send a one-time code.</source>
        <translation>Verwenden Sie die E-Mail-Adresse, mit der Sie sich bei %1 anmelden. Wir senden Ihnen einen Einmalcode.</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>E-Mail</translation>
    </message>
    <message>
        <source>Send code</source>
        <translation>Code senden</translation>
    </message>
    <message>
        <source>6-digit code</source>
        <translation>6-stelliger Code</translation>
    </message>
    <message>
        <source>Verify</source>
        <translation>Bestätigen</translation>
    </message>
    <message>
        <source>Use a different email</source>
        <translation>Andere E-Mail-Adresse verwenden</translation>
    </message>
    <message>
        <source>Working</source>
        <translation>In Arbeit</translation>
    </message>
</context>
<context>
    <name>daxo::ui::StatusSection</name>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Tracking</source>
        <translation>Erfassung</translation>
    </message>
    <message>
        <source>Accessibility</source>
        <translation>Barrierefreiheit</translation>
    </message>
    <message>
        <source>Open accessibility settings</source>
        <translation>Barrierefreiheitseinstellungen öffnen</translation>
    </message>
    <message>
        <source>Projects synced</source>
        <translation>Synchronisierte Projekte</translation>
    </message>
    <message>
        <source>Last upload</source>
        <translation>Letzter Upload</translation>
    </message>
    <message>
        <source>Pending blocks</source>
        <translation>Ausstehende Blöcke</translation>
    </message>
    <message>
        <source>Stays on this computer</source>
        <translation>Bleibt auf diesem Computer</translation>
    </message>
    <message>
        <source>Refused blocks</source>
        <translation>Abgelehnte Blöcke</translation>
    </message>
    <message>
        <source>When</source>
        <translation>Wann</translation>
    </message>
    <message>
        <source>Hours</source>
        <translation>Stunden</translation>
    </message>
    <message>
        <source>Project</source>
        <translation>Projekt</translation>
    </message>
    <message>
        <source>Reason</source>
        <translation>Grund</translation>
    </message>
    <message>
        <source>Sync now</source>
        <translation>Jetzt synchronisieren</translation>
    </message>
    <message>
        <source>Upload now</source>
        <translation>Jetzt hochladen</translation>
    </message>
    <message>
        <source>Granted</source>
        <translation>Erteilt</translation>
    </message>
    <message>
        <source>Not granted</source>
        <translation>Nicht erteilt</translation>
    </message>
    <message>
        <source>never</source>
        <translation>nie</translation>
    </message>
    <message>
        <source>%1 of work under 5 minutes or below the confidence to send</source>
        <translation>%1 Arbeit unter 5 Minuten oder unter der Sicherheit, die zum Senden nötig ist</translation>
    </message>
</context>
<context>
    <name>daxo::ui::TimelineStrip</name>
    <message>
        <source>Today&apos;s timeline</source>
        <translation>Zeitleiste von heute</translation>
    </message>
</context>
<context>
    <name>daxo::ui::TrackedAppsSettings</name>
    <message>
        <source>Only apps you switch on are sampled. Everything else is never looked at.</source>
        <translation>Nur Apps, die Sie einschalten, werden erfasst. Alles andere wird nie angesehen.</translation>
    </message>
    <message>
        <source>Add a running app</source>
        <translation>Laufende App hinzufügen</translation>
    </message>
    <message>
        <source>Reset to defaults</source>
        <translation>Auf Standard zurücksetzen</translation>
    </message>
    <message>
        <source>Refresh running apps</source>
        <translation>Laufende Apps aktualisieren</translation>
    </message>
    <message>
        <source>Track</source>
        <translation>Erfassen</translation>
    </message>
</context>
<context>
    <name>daxo::ui::TrayIcon</name>
    <message>
        <source>Show DAXO</source>
        <translation>DAXO anzeigen</translation>
    </message>
    <message>
        <source>Resume tracking</source>
        <translation>Erfassung fortsetzen</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pausieren</translation>
    </message>
    <message>
        <source>For 1 hour</source>
        <translation>Für 1 Stunde</translation>
    </message>
    <message>
        <source>For the rest of today</source>
        <translation>Für den Rest des Tages</translation>
    </message>
    <message>
        <source>Until I turn it on</source>
        <translation>Bis ich sie wieder einschalte</translation>
    </message>
    <message>
        <source>This week</source>
        <translation>Diese Woche</translation>
    </message>
    <message>
        <source>Open DAXO › Time</source>
        <translation>DAXO › Zeit öffnen</translation>
    </message>
    <message>
        <source>Settings…</source>
        <translation>Einstellungen…</translation>
    </message>
    <message>
        <source>Check for Updates…</source>
        <translation>Nach Updates suchen…</translation>
    </message>
    <message>
        <source>Quit DAXO</source>
        <translation>DAXO beenden</translation>
    </message>
</context>
<context>
    <name>daxo::ui::WeekChart</name>
    <message>
        <source>Hours per day</source>
        <translation>Stunden pro Tag</translation>
    </message>
</context>
<context>
    <name>daxo::ui::WeekWindow</name>
    <message>
        <source>This week</source>
        <translation>Diese Woche</translation>
    </message>
    <message>
        <source>7 days</source>
        <translation>7 Tage</translation>
    </message>
    <message>
        <source>14 days</source>
        <translation>14 Tage</translation>
    </message>
    <message>
        <source>Hours per project and day</source>
        <translation>Stunden pro Projekt und Tag</translation>
    </message>
    <message>
        <source>%1 in all · %2 matched · %3 unattributed</source>
        <translation>%1 insgesamt · %2 zugeordnet · %3 nicht zugeordnet</translation>
    </message>
    <message>
        <source>Project</source>
        <translation>Projekt</translation>
    </message>
    <message>
        <source>Total</source>
        <translation>Gesamt</translation>
    </message>
</context>
</TS>
