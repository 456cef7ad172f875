/*
 * Edits launch at login and work hours through SettingsModel. User actions only write to the
 * model; refresh then sets every control from the model whenever one of its five change signals
 * fires, so the controls show what the model holds after each change. Day buttons stand for
 * weekday numbers 1 (Sunday) to 7 (Saturday) in the order weekdayButtons gives, and refresh relies
 * on that order when it pairs m_days[i] with entry i.
 */
#include "ui/settings/GeneralSettings.h"

#include "storage/SettingsModel.h"
#include "ui/Widgets.h"
#include "ui/settings/WorkHours.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QToolButton>
#include <QVBoxLayout>

namespace daxo::ui {

namespace {

// Weekday numbers 1 (Sunday) to 7 (Saturday), as the buttons show them.
QList<std::pair<QString, int>> weekdayButtons()
{
    // Each letter carries its day as the tr disambiguation, so the two S and the two T entries can
    // be translated apart.
    return {
        {GeneralSettings::tr("S", "Sunday"), 1},   {GeneralSettings::tr("M", "Monday"), 2},
        {GeneralSettings::tr("T", "Tuesday"), 3},  {GeneralSettings::tr("W", "Wednesday"), 4},
        {GeneralSettings::tr("T", "Thursday"), 5}, {GeneralSettings::tr("F", "Friday"), 6},
        {GeneralSettings::tr("S", "Saturday"), 7},
    };
}

QComboBox* timePicker(const QString& name, const QList<int>& choices, QWidget* parent)
{
    auto* picker = new QComboBox(parent);
    picker->setAccessibleName(name);
    for (int minutes : choices)
        picker->addItem(WorkHours::timeLabel(minutes), minutes);
    return picker;
}

// Shows `minutes`; a stored value off the half-hour grid is offered as it is
// rather than changed behind the user's back.
void select(QComboBox* picker, int minutes)
{
    // For example, with choices 480, 510 and 540 and a stored 495, no item matches; the loop
    // passes 480, stops at index 1, and 495 is inserted before 510 and stays in the list
    // afterwards.
    int index = picker->findData(minutes);
    if (index < 0) {
        index = 0;
        while (index < picker->count() && picker->itemData(index).toInt() < minutes)
            ++index;
        picker->insertItem(index, WorkHours::timeLabel(minutes), minutes);
    }
    picker->setCurrentIndex(index);
}

} // namespace

GeneralSettings::GeneralSettings(SettingsModel& settings, QWidget* status, QWidget* parent)
    : QWidget(parent), m_settings(settings)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);

    m_launch = switchBox(tr("Launch DAXO at login"), this);
    m_loginError = textLabel(QString(), TextStyle::caption, Tone::error, this);
    m_loginError->hide();
    column->addWidget(m_launch);
    column->addWidget(m_loginError);

    auto* hours = new QGroupBox(tr("Work hours"), this);
    hours->setAccessibleName(hours->title());
    auto* hoursColumn = new QVBoxLayout(hours);
    m_workHours = switchBox(tr("Only track during work hours"), hours);
    hoursColumn->addWidget(m_workHours);
    auto* daysRow = new QHBoxLayout;
    // QLocale::dayName counts 1 as Monday and 7 as Sunday, so the accessible name shifts this
    // file's numbering: 1 (Sunday) becomes 7 and 2 (Monday) becomes 1.
    for (const auto& [letter, number] : weekdayButtons()) {
        auto* day = new QToolButton(hours);
        day->setText(letter);
        // The letters repeat (S, T), so a screen reader gets the day's name.
        day->setAccessibleName(QLocale().dayName(number == 1 ? 7 : number - 1));
        day->setCheckable(true);
        day->setFixedWidth(30);
        // toggled also fires when refresh calls setChecked, so the check that follows returns when
        // the model already agrees and refresh never writes back.
        connect(day, &QToolButton::toggled, this, [this, number = number](bool on) {
            QSet<int> days = m_settings.workDays();
            if (on == days.contains(number))
                return;
            if (on)
                days.insert(number);
            else
                days.remove(number);
            // The whole set is written, and the model's workDaysChanged then runs refresh.
            m_settings.setWorkDays(days);
        });
        daysRow->addWidget(day);
        m_days.append(day);
    }
    daysRow->addStretch(1);
    hoursColumn->addLayout(daysRow);
    auto* timesRow = new QHBoxLayout;
    m_from = timePicker(tr("Work hours start"), WorkHours::startChoices(), hours);
    m_to = timePicker(tr("Work hours end"), WorkHours::endChoices(), hours);
    auto* fromLabel = new QLabel(tr("From"), hours);
    fromLabel->setBuddy(m_from);
    auto* toLabel = new QLabel(tr("To"), hours);
    toLabel->setBuddy(m_to);
    timesRow->addWidget(fromLabel);
    timesRow->addWidget(m_from);
    timesRow->addSpacing(12);
    timesRow->addWidget(toLabel);
    timesRow->addWidget(m_to);
    timesRow->addStretch(1);
    hoursColumn->addLayout(timesRow);
    column->addWidget(hours);

    // The status section is optional; when given, the layout reparents it to this widget.
    if (status)
        column->addWidget(status);
    column->addStretch(1);

    // clicked fires only for the user, so refresh's setChecked never calls setLaunchAtLogin.
    connect(m_launch, &QCheckBox::clicked, this, &GeneralSettings::setLaunchAtLogin);
    // Unlike the launch switch, toggled also fires when refresh checks this box, passing back the
    // value just read from the model.
    connect(m_workHours, &QCheckBox::toggled, &m_settings, &SettingsModel::setWorkHoursEnabled);
    // activated fires only on a user's choice, not when select sets the index, so refresh does not
    // write the times back.
    connect(m_from, &QComboBox::activated, this,
            [this](int index) { m_settings.setWorkStartMinutes(m_from->itemData(index).toInt()); });
    connect(m_to, &QComboBox::activated, this,
            [this](int index) { m_settings.setWorkEndMinutes(m_to->itemData(index).toInt()); });
    for (auto changed : {&SettingsModel::launchAtLoginChanged, &SettingsModel::workHoursEnabledChanged,
                         &SettingsModel::workDaysChanged, &SettingsModel::workStartMinutesChanged,
                         &SettingsModel::workEndMinutesChanged})
        connect(&m_settings, changed, this, &GeneralSettings::refresh);
    refresh();
}

void GeneralSettings::setLaunchAtLogin(bool on)
{
    QString failure;
    try {
        // A LoginItemError is caught and its message shown under the switch.
        m_settings.setLaunchAtLogin(on);
    } catch (const LoginItemError& error) {
        failure = error.message();
    }
    showText(m_loginError, failure);
    // Refreshing after a failure sets the switch back to the model's value rather than the one the
    // user clicked.
    refresh();
}

void GeneralSettings::refresh()
{
    m_launch->setChecked(m_settings.launchAtLogin());
    // While work hours are off, the day and time controls are greyed out but still show their
    // stored values.
    const bool enabled = m_settings.workHoursEnabled();
    m_workHours->setChecked(enabled);
    const QSet<int> days = m_settings.workDays();
    for (int i = 0; i < m_days.size(); ++i) {
        // Entry i of weekdayButtons built button i, so its number is the day this button stands
        // for.
        m_days[i]->setChecked(days.contains(weekdayButtons()[i].second));
        m_days[i]->setEnabled(enabled);
    }
    select(m_from, m_settings.workStartMinutes());
    select(m_to, m_settings.workEndMinutes());
    m_from->setEnabled(enabled);
    m_to->setEnabled(enabled);
}

} // namespace daxo::ui
