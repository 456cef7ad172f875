#include "ui/onboarding/AppsStep.h"

#include "ui/AppToggles.h"
#include "ui/Widgets.h"
#include "ui/onboarding/StepPage.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace daxo::ui {

AppsStep::AppsStep(SettingsModel& settings, QWidget* parent) : QWidget(parent)
{
    auto* column = stepColumn(this, tr("Pick the apps DAXO may look at"), 10);
    column->addWidget(textLabel(tr("Design, office, browser, meeting and AI apps are on by default. "
                                   "Anything off is never sampled. Change this any time in Settings."),
                                TextStyle::body, Tone::secondary, this));
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    m_toggles = new AppToggles(settings, AppToggles::Apps::catalogue);
    scroll->setWidget(m_toggles);
    column->addWidget(scroll, 1);
    auto* proceed = pushButton(tr("Continue"), true, this);
    rightAlignedRow(column, proceed);
    connect(proceed, &QPushButton::clicked, this, &AppsStep::next);
}

} // namespace daxo::ui
