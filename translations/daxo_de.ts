<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>APIError</name>
    <message>
        <source>Bad response: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not signed in</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This device was revoked in DAXO. Sign in again to re-register it.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AccessibilityHelp</name>
    <message>
        <source>Allow accessibility access</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DAXO reads the title of the window you&apos;re working in (for example “Henderson_kitchen.skp”); that is how it knows which project you&apos;re on. Window titles come from the desktop. Page addresses and document names come through the desktop&apos;s accessibility interface, which browsers and editors only offer while it is on. DAXO takes no screenshots and never reads what is inside a window.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Turn on the desktop&apos;s accessibility support here or in your desktop&apos;s accessibility settings, then restart your browsers.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>BrowserLaunch</name>
    <message>
        <source>For every user of this computer instead, run: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>GnomeDesktop</name>
    <message>
        <source>On GNOME, DAXO learns the window in front from its GNOME Shell extension “DAXO Activity”</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1. DAXO has installed it for this version of GNOME Shell, which loads it when you log in: log out and back in once.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1, which GNOME Shell has not loaded. GNOME Shell finds new extensions when you log in: log out and back in once after installing DAXO.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1, which is switched off.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Turn on the GNOME Shell extension</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1, which GNOME Shell could not start. The Extensions application shows why; updating DAXO usually helps.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LoginItem</name>
    <message>
        <source>Could not remove &quot;%1&quot;: %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not create the folder &quot;%1&quot;: %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>permission denied or not a folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not write &quot;%1&quot;: %2.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>NetworkFailure</name>
    <message>
        <source>Could not connect to the server.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The network connection was lost.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A server with the specified hostname could not be found.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The request timed out.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The request was cancelled.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>An SSL error has occurred and a secure connection to the server cannot be made.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The Internet connection appears to be offline.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Too many HTTP redirects.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The server redirected to an insecure address.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not connect to the proxy server.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The server&apos;s response could not be read.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The network connection failed.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PanelContent</name>
    <message>
        <source>Synced %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unattributed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No matched work yet today.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Syncing your projects…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 in %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Today: %1 matched</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PrivacyLines</name>
    <message>
        <source>Metadata only. No screenshots, no keystrokes, no page or document content, no audio.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Only apps you allow are sampled. Private and incognito windows are never sampled.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Raw activity stays on this device and is deleted after 14 days. Only work DAXO could match to one of your projects is sent, as a project, an app name, a duration, and the words that matched.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Studio admins see the hours you accept, never your activity.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pause any time. Delete everything any time. Revoke this device in the Devices tab of DAXO Settings, or under Settings › Time in the DAXO web app.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>StatusText</name>
    <message>
        <source>Paused until %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Signed out</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Finish setup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Paused until you turn it on</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tracking %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Paused</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is not tracked</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Idle</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Outside work hours</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Private window, not sampled</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 shows no page addresses, not sampled</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Can&apos;t read windows on this desktop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not tracking</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Summary</name>
    <message>
        <source>Project</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>WeekContent</name>
    <message>
        <source>Unattributed</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>daxo::AppState</name>
    <message>
        <source>Local database could not be opened (%1); data is kept in memory until you quit.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Local database cannot be written (%1); sessions are kept in memory until it can.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is writing to the local database; tracking starts when it ends.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Another program</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>daxo::BrowserSetup</name>
    <message>
        <source>DAXO could not set up %1: add --force-renderer-accessibility to the Exec lines of its entry in %2 yourself.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quit %1 completely and start it again.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>daxo::Pipeline</name>
    <message>
        <source>Saved locally; will sync when online (%1)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>daxo::UpdateChecker</name>
    <message>
        <source>You have %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update DAXO Activity with your system&apos;s package manager.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DAXO %1 is available</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You&apos;re up to date</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DAXO %1 is the latest version.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Couldn&apos;t check for updates</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>daxo::ui::AccessibilityStep</name>
    <message>
        <source>Turn on accessibility</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Chromium-based browsers show their pages only when started with --force-renderer-accessibility. Until then DAXO does not sample their windows: without the address it cannot leave out private and sensitive sites.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set up Chromium-based browsers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Skip for now</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Continue</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Accessibility is on. Restart your browsers so that they offer page addresses.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The desktop did not turn accessibility on. Turn it on in your desktop&apos;s accessibility settings, then restart your browsers.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The desktop did not allow it. Try again from its own settings.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Granted</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Waiting for permission…</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>daxo::ui::AppsStep</name>
    <message>
        <source>Pick the apps DAXO may look at</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Design, office, browser, meeting and AI apps are on by default. Anything off is never sampled. Change this any time in Settings.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Continue</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>daxo::ui::AssignSheet</name>
    <message>
        <source>DAXO will remember: document “%1” → the project you pick.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DAXO will remember: domain “%1” → the project you pick.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DAXO will remember: path prefix “%1” → the project you pick.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DAXO will remember: app “%1” → the project you pick.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All pages on %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Every file under %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All of %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Assign</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Assign %1 in %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Search projects</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Projects</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Assigning…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Assigning</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ignore this</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Never match this pattern to a project</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>daxo::ui::DevicesSettings</name>
    <message>
        <source>Devices that can send activity blocks to your DAXO account. Revoking one stops its uploads immediately.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Devices</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Platform</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Version</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Last seen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>this computer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Revoked</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Revoke</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>daxo::ui::DoneStep</name>
    <message>
        <source>You&apos;re set</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DAXO now sits in your system tray. Tonight it drafts the hours it saw you work, and you review them at %1. Nothing is billed until you accept it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Launch DAXO at login</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start tracking</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>daxo::ui::GeneralSettings</name>
    <message>
        <source>S</source>
        <comment>Sunday</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>M</source>
        <comment>Monday</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>T</source>
        <comment>Tuesday</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>W</source>
        <comment>Wednesday</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>T</source>
        <comment>Thursday</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>F</source>
        <comment>Friday</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>S</source>
        <comment>Saturday</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Launch DAXO at login</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Work hours</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Only track during work hours</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Work hours start</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Work hours end</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>From</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>To</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>daxo::ui::MessageBoxPrompts</name>
    <message>
        <source>Download</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Later</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open DAXO</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>daxo::ui::OnboardingWindow</name>
    <message>
        <source>Welcome to DAXO</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>daxo::ui::PanelView</name>
    <message>
        <source>For 1 hour</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>For the rest of today</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Until I turn it on</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sign in to start tracking time for your DAXO projects.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Finish setup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DAXO can&apos;t read windows on this desktop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DAXO reads window titles to match work to projects. This desktop does not let it read them yet.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>How to fix this</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 shows DAXO no page addresses</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Without the address DAXO cannot leave out private and sensitive sites, so %1&apos;s windows are not sampled. %1 shows its pages when started with --force-renderer-accessibility.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Undo the set-up</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set up %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This device was revoked</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Uploads are stopped. Sign out and back in to register it again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Download</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TODAY</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>UNATTRIBUTED</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Assign</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show all %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stays on this computer. Never uploaded.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Resume tracking</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pause</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This week</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open DAXO › Time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Settings…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check for Updates…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quit DAXO</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>daxo::ui::PrivacySettings</name>
    <message>
        <source>What DAXO collects</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>On this computer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Local sessions (14-day retention)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Matched blocks</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Database</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Account</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Signed in as</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sign out</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete all local data…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete all local data?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Removes every session, block, synced project name and rule from this computer, forgets the sign-in, and resets settings. Nothing already accepted at /time is affected.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete everything and sign out</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>daxo::ui::PrivacyStep</name>
    <message>
        <source>What DAXO collects, and what it never does</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>I understand, continue</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>daxo::ui::ProgressCapsules</name>
    <message>
        <source>Step 1 of %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Step %1 of %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>daxo::ui::RulesSettings</name>
    <message>
        <source>document</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>domain</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>path prefix</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>app</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ignore</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rules are what DAXO learned from your Assign choices and your reviews at /time. They match first, at full confidence.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rules</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Kind</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pattern</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Project</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Source</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Synced %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not synced yet</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>daxo::ui::SettingsWindow</name>
    <message>
        <source>DAXO Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>General</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tracked apps</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rules</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Devices</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Privacy &amp; Data</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>daxo::ui::Shell</name>
    <message>
        <source>DAXO learns the window in front from the desktop:

• X11 (any EWMH window manager), sway, Hyprland and other wlroots compositors: nothing to do.
• KDE Plasma on Wayland: KWin scripting must be allowed.
• GNOME on Wayland: install and enable the DAXO Activity GNOME Shell extension (shipped in /usr/share/daxo-activity/gnome-shell/), then log out and in.

Page addresses and document names also need the desktop&apos;s accessibility support (GNOME: gsettings set org.gnome.desktop.interface toolkit-accessibility true); restart your browsers after turning it on. “daxoctl probe” shows what DAXO sees.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DAXO can&apos;t read windows on this desktop</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>daxo::ui::SignInStep</name>
    <message>
        <source>Sign in to DAXO</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Use the email you sign in to %1 with. We&apos;ll send a one-time code.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Email</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Send code</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>6-digit code</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Verify</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Use a different email</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Working</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>daxo::ui::StatusSection</name>
    <message>
        <source>Status</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tracking</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Accessibility</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open accessibility settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Projects synced</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Last upload</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pending blocks</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stays on this computer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Refused blocks</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>When</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hours</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Project</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reason</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sync now</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upload now</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Granted</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not granted</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>never</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 of work under 5 minutes or below the confidence to send</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>daxo::ui::TimelineStrip</name>
    <message>
        <source>Today&apos;s timeline</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>daxo::ui::TrackedAppsSettings</name>
    <message>
        <source>Only apps you switch on are sampled. Everything else is never looked at.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add a running app</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reset to defaults</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Refresh running apps</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Track</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>daxo::ui::TrayIcon</name>
    <message>
        <source>Show DAXO</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Resume tracking</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pause</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>For 1 hour</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>For the rest of today</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Until I turn it on</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This week</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open DAXO › Time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Settings…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check for Updates…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quit DAXO</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>daxo::ui::WeekChart</name>
    <message>
        <source>Hours per day</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>daxo::ui::WeekWindow</name>
    <message>
        <source>This week</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>7 days</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>14 days</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hours per project and day</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 in all · %2 matched · %3 unattributed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Project</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Total</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
