/*
 * Keeps the user's settings in memory, loaded once from an INI file through QSettings, and writes
 * each change back at once. The readers accept both the text forms an INI file returns and typed
 * values. Any missing or malformed value falls back to its own default without affecting the
 * others. Each setter updates its member and emits its signal only when the value differed, then
 * always stores the key and syncs the file. Launch at login differs: its state lives in the
 * autostart entry handled by LoginItem, not in the INI file.
 */
#include "storage/SettingsModel.h"

#include "storage/UserOnlyFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSettings>
#include <QStandardPaths>
#include <QSysInfo>

#include <algorithm>
#include <cmath>
#include <sys/stat.h>

namespace daxo {

namespace {

namespace key {
// These are the names under which values sit in the INI file. load reads only these, so a renamed
// key reads as missing and its default applies.
const QString trackedApps = QStringLiteral("trackedApps");
const QString customApps = QStringLiteral("customApps");
const QString workHoursEnabled = QStringLiteral("workHoursEnabled");
const QString workDays = QStringLiteral("workDays");
const QString workStartMinutes = QStringLiteral("workStartMinutes");
const QString workEndMinutes = QStringLiteral("workEndMinutes");
const QString pausedUntil = QStringLiteral("pausedUntil");
const QString updateLaterVersion = QStringLiteral("updateLaterVersion");
const QString updateLaterAt = QStringLiteral("updateLaterAt");
const QString onboardingComplete = QStringLiteral("onboardingComplete");
const QString deviceName = QStringLiteral("deviceName");
} // namespace key

// Values come back from an INI file as text: a list of one as a plain string,
// an empty list as an invalid value. Typed values appear only before the file
// was re-read. Each reader accepts both and refuses anything else.
std::optional<QStringList> readList(const QSettings& settings, const QString& name)
{
    // A missing key gives nullopt so the caller applies its default, while a present but empty
    // value gives an empty list. Tracked apps the user cleared therefore stay cleared instead of
    // returning to the defaults.
    if (!settings.contains(name))
        return std::nullopt;
    const QVariant v = settings.value(name);
    if (!v.isValid())
        return QStringList();
    switch (v.typeId()) {
    case QMetaType::QString: {
        const QString one = v.toString();
        return one.isEmpty() ? QStringList() : QStringList{one};
    }
    case QMetaType::QStringList: return v.toStringList();
    case QMetaType::QVariantList: {
        QStringList items;
        for (const QVariant& item : v.toList()) {
            // A nested list, or an item with no text form, rejects the whole list.
            if (!item.canConvert<QString>() || item.typeId() == QMetaType::QVariantList)
                return std::nullopt;
            items << item.toString();
        }
        return items;
    }
    default: return std::nullopt;
    }
}

std::optional<int> toInt(const QVariant& v)
{
    bool ok = false;
    // Text such as "12" converts to 12, while "abc" or an empty value gives nullopt.
    const int n = v.toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

std::optional<int> readInt(const QSettings& settings, const QString& name)
{
    return settings.contains(name) ? toInt(settings.value(name)) : std::nullopt;
}

std::optional<bool> readBool(const QSettings& settings, const QString& name)
{
    // A missing key gives an invalid QVariant whose text is empty, so it reads as nullopt. Only
    // the exact words true and false count, so "1" does not.
    const QVariant v = settings.value(name);
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    const QString text = v.toString();
    if (text == QLatin1String("true"))
        return true;
    if (text == QLatin1String("false"))
        return false;
    return std::nullopt;
}

std::optional<QSet<int>> readWorkDays(const QSettings& settings)
{
    const auto items = readList(settings, key::workDays);
    if (!items)
        return std::nullopt;
    QSet<int> days;
    for (const QString& item : *items) {
        // One item that is not an integer discards the whole list, so load falls back to the
        // default days. Repeated days collapse in the set.
        const auto day = toInt(item);
        if (!day)
            return std::nullopt;
        days.insert(*day);
    }
    return days;
}

std::optional<QList<TrackedApp>> readCustomApps(const QSettings& settings)
{
    // Bytes as written; text when the file was edited by hand.
    const QVariant v = settings.value(key::customApps);
    if (v.typeId() != QMetaType::QByteArray && v.typeId() != QMetaType::QString)
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(v.toByteArray(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray())
        return std::nullopt;
    QList<TrackedApp> apps;
    for (const QJsonValue& item : doc.array()) {
        // A single entry that is not an object, or that trackedAppFromJson refuses, discards all
        // custom apps.
        const auto app = item.isObject() ? trackedAppFromJson(item.toObject()) : std::nullopt;
        if (!app)
            return std::nullopt;
        apps << *app;
    }
    return apps;
}

// Seconds since 1970; anything that is not a finite number of a representable
// moment is no moment (no pause, no deferral).
std::optional<QDateTime> readMoment(const QSettings& settings, const QString& name)
{
    if (!settings.contains(name))
        return std::nullopt;
    bool ok = false;
    const double seconds = settings.value(name).toDouble(&ok);
    // The 1e13 bound keeps seconds times 1000 well inside qint64 for llround. Example: 12.3456
    // becomes llround(12345.6) = 12346 milliseconds.
    if (!ok || !std::isfinite(seconds) || std::abs(seconds) > 1e13)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(qint64(std::llround(seconds * 1000.0)), Qt::UTC);
}

std::optional<UpdateDeferral> readUpdateDeferral(const QSettings& settings)
{
    const QString version = settings.value(key::updateLaterVersion).toString();
    const auto at = readMoment(settings, key::updateLaterAt);
    // Both keys are needed: a version without a readable time, or a time without a version, is no
    // deferral.
    if (version.isEmpty() || !at)
        return std::nullopt;
    return UpdateDeferral{version, *at};
}

QVariant storedForm(const QSet<QString>& names)
{
    // Sorted so that the written list does not depend on the set's iteration order.
    QStringList sorted(names.begin(), names.end());
    sorted.sort();
    return sorted;
}

QVariant storedForm(const QSet<int>& days)
{
    QList<int> sorted(days.begin(), days.end());
    std::sort(sorted.begin(), sorted.end());
    // Stored as a list of integers. After a re-read they come back as text, which readWorkDays
    // converts.
    QVariantList list;
    for (int day : sorted)
        list << day;
    return list;
}

QVariant storedForm(const QList<TrackedApp>& apps)
{
    QJsonArray array;
    for (const TrackedApp& app : apps)
        array.append(trackedAppToJson(app));
    // Compact JSON bytes, which readCustomApps parses back through trackedAppFromJson.
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

std::optional<QVariant> storedForm(const std::optional<QDateTime>& until)
{
    if (!until)
        return std::nullopt;
    // Milliseconds divided by 1000 give the seconds that readMoment expects. nullopt makes store
    // remove the key.
    return QVariant(double(until->toMSecsSinceEpoch()) / 1000.0);
}

// Sets `member` and tells whether it changed.
template <typename T>
bool assign(T& member, const T& value)
{
    // Needs operator== on T. The setters use the result to emit their signal only on a real
    // change.
    if (member == value)
        return false;
    member = value;
    return true;
}

} // namespace

SettingsModel::SettingsModel(const QString& filePath, LoginItem loginItem, const Clock& clock,
                             QObject* parent)
    : QObject(parent),
      m_settings(std::make_unique<QSettings>(filePath, QSettings::IniFormat)),
      m_loginItem(std::move(loginItem)),
      m_clock(clock)
{
    // The file names the user's applications and work hours: theirs alone,
    // also when an earlier version made it readable by others.
    ::chmod(QFile::encodeName(filePath).constData(), 0600);
    // load runs after the mode change and after m_loginItem is set, because it asks the login item
    // whether it is enabled.
    load();
}

SettingsModel::~SettingsModel() = default;

QString SettingsModel::defaultFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/DAXO Activity/settings.ini");
}

// A fixed UTC moment far ahead, which readMoment still accepts because its seconds lie well under
// the 1e13 bound.
QDateTime SettingsModel::distantFuture()
{
    return QDateTime(QDate(4001, 1, 1), QTime(0, 0), Qt::UTC);
}

const QSet<int>& SettingsModel::defaultWorkDays()
{
    // Built once and shared. These are the day numbers written under workDays.
    static const QSet<int> days{2, 3, 4, 5, 6};
    return days;
}

void SettingsModel::load()
{
    const QSettings& s = *m_settings;
    // Tracked names fall back to the catalog's default-on names only when the key is missing or
    // unreadable, not when it holds an empty list.
    if (const auto names = readList(s, key::trackedApps))
        m_trackedAppNames = QSet<QString>(names->begin(), names->end());
    else
        m_trackedAppNames = AppCatalog::defaultOnNames();
    m_customApps = readCustomApps(s).value_or(QList<TrackedApp>());
    m_workHoursEnabled = readBool(s, key::workHoursEnabled).value_or(false);
    m_workDays = readWorkDays(s).value_or(defaultWorkDays());
    // 480 and 1140 apply when the key is missing or not an integer. The two values are not checked
    // against each other.
    m_workStartMinutes = readInt(s, key::workStartMinutes).value_or(480);
    m_workEndMinutes = readInt(s, key::workEndMinutes).value_or(1140);
    m_pausedUntil = readMoment(s, key::pausedUntil);
    m_updateDeferral = readUpdateDeferral(s);
    m_onboardingComplete = readBool(s, key::onboardingComplete).value_or(false);
    // Read from the autostart entry, not from the INI file.
    m_launchAtLogin = m_loginItem.isEnabled();

    m_deviceName = s.value(key::deviceName).toString();
    // An empty stored name falls back to the host name, and an empty host name falls back to
    // "Linux".
    if (m_deviceName.isEmpty())
        m_deviceName = QSysInfo::machineHostName();
    if (m_deviceName.isEmpty())
        m_deviceName = QStringLiteral("Linux");
}

// Every call writes and syncs the file for one key. A failed sync only logs a warning, and the
// member set by the caller keeps its new value.
void SettingsModel::store(const QString& name, const std::optional<QVariant>& value)
{
    if (value)
        m_settings->setValue(name, *value);
    else
        m_settings->remove(name);
    // Made user-only before the first write puts anything in it; rewrites
    // keep the mode of the file they replace.
    const QString path = m_settings->fileName();
    userOnly::makeDirectories(QFileInfo(path).path());
    userOnly::createFile(path);
    m_settings->sync();
    if (m_settings->status() != QSettings::NoError)
        qWarning("Could not write the settings file %s", qPrintable(m_settings->fileName()));
}

void SettingsModel::setTrackedAppNames(const QSet<QString>& names)
{
    if (assign(m_trackedAppNames, names))
        Q_EMIT trackedAppNamesChanged();
    // Stored even when unchanged, so the key is written out whenever a setter is called.
    store(key::trackedApps, storedForm(names));
}

void SettingsModel::setCustomApps(const QList<TrackedApp>& apps)
{
    if (assign(m_customApps, apps))
        Q_EMIT customAppsChanged();
    store(key::customApps, storedForm(apps));
}

void SettingsModel::setWorkHoursEnabled(bool enabled)
{
    if (assign(m_workHoursEnabled, enabled))
        Q_EMIT workHoursEnabledChanged();
    store(key::workHoursEnabled, enabled);
}

void SettingsModel::setWorkDays(const QSet<int>& days)
{
    if (assign(m_workDays, days))
        Q_EMIT workDaysChanged();
    store(key::workDays, storedForm(days));
}

void SettingsModel::setWorkStartMinutes(int minutes)
{
    if (assign(m_workStartMinutes, minutes))
        Q_EMIT workStartMinutesChanged();
    store(key::workStartMinutes, minutes);
}

void SettingsModel::setWorkEndMinutes(int minutes)
{
    if (assign(m_workEndMinutes, minutes))
        Q_EMIT workEndMinutesChanged();
    store(key::workEndMinutes, minutes);
}

void SettingsModel::setPausedUntil(const std::optional<QDateTime>& until)
{
    if (assign(m_pausedUntil, until))
        Q_EMIT pausedUntilChanged();
    store(key::pausedUntil, storedForm(until));
}

void SettingsModel::setUpdateDeferral(const std::optional<UpdateDeferral>& deferral)
{
    if (assign(m_updateDeferral, deferral))
        Q_EMIT updateDeferralChanged();
    // Each key is stored with its own sync. Clearing the deferral removes both keys.
    store(key::updateLaterVersion, deferral ? std::optional<QVariant>(deferral->version) : std::nullopt);
    store(key::updateLaterAt, storedForm(deferral ? std::optional<QDateTime>(deferral->at) : std::nullopt));
}

void SettingsModel::setOnboardingComplete(bool complete)
{
    if (assign(m_onboardingComplete, complete))
        Q_EMIT onboardingCompleteChanged();
    store(key::onboardingComplete, complete);
}

void SettingsModel::setLaunchAtLogin(bool enabled)
{
    // A LoginItemError from setEnabled propagates before the member changes or any signal is
    // emitted. The member takes what the entry file reads afterwards, not the requested value.
    m_loginItem.setEnabled(enabled);
    if (assign(m_launchAtLogin, m_loginItem.isEnabled()))
        Q_EMIT launchAtLoginChanged();
}

bool SettingsModel::isTracked(const std::optional<QString>& bundleId,
                              const std::optional<QString>& appName) const
{
    return AppCatalog::isTracked(bundleId, appName, m_trackedAppNames, m_customApps);
}

bool SettingsModel::isWithinWorkHours(const QDateTime& moment) const
{
    return daxo::isWithinWorkHours(workHours(), moment);
}

WorkSchedule SettingsModel::workHours() const
{
    return {m_workHoursEnabled, m_workDays, m_workStartMinutes, m_workEndMinutes};
}

bool SettingsModel::isPaused() const
{
    // A pause that ends exactly at the present moment no longer counts. An expired time stays
    // stored until it is replaced.
    return m_pausedUntil && *m_pausedUntil > m_clock.now();
}

void SettingsModel::addCustomApp(const QString& name, const QString& bundleId)
{
    // A custom entry is added only when identify finds no app for this bundle id and name. Either
    // way the name joins the tracked names, through two setters and so two file writes.
    if (!AppCatalog::identify(bundleId, name, m_customApps)) {
        TrackedApp app;
        app.name = name;
        app.bundlePrefixes = {bundleId};
        app.category = AppCategory::Other;
        app.defaultOn = false;
        setCustomApps(m_customApps + QList<TrackedApp>{app});
    }
    QSet<QString> names = m_trackedAppNames;
    names.insert(name);
    setTrackedAppNames(names);
}

void SettingsModel::resetAll()
{
    // The work days, the start and end minutes, the update deferral, the device name and launch at
    // login are left as they are.
    setTrackedAppNames(AppCatalog::defaultOnNames());
    setCustomApps({});
    setWorkHoursEnabled(false);
    setPausedUntil(std::nullopt);
    setOnboardingComplete(false);
}

} // namespace daxo
