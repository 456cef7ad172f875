#include "catalog/WindowTitles.h"

#include "catalog/AppCatalog.h"

#include <QList>
#include <QRegularExpression>

namespace daxo::AppCatalog {

namespace {

// One application's way of writing titles.
struct TitleForm {
    QString appName;                // the row of the catalog
    QRegularExpression dropped;     // marks and volatile parts: every match goes
    QRegularExpression document;    // group "name" is the document's name
};

// Applications join their name with a hyphen, an en dash or an em dash.
const QString sep = QStringLiteral(R"(\s[-–—]\s)");

QRegularExpression pattern(const QString& text)
{
    return QRegularExpression(text, QRegularExpression::UseUnicodePropertiesOption);
}

// A mark of unsaved changes in front of the name: "*plan.svg", "• plan.txt".
const QString leadingMark = QStringLiteral(R"(^[*•]\s*)");
// One after it, before the application's name or at the end: "plan.txt * — Kate".
const QString trailingMark = QStringLiteral(R"(\s[*•](?=%1|$))").arg(sep);

// "<name> - <application>" with optional parts after the name (a folder in
// parentheses, a state in brackets) that are not the document's name.
QRegularExpression namedBefore(const QString& application)
{
    return pattern(QStringLiteral(R"(^(?<name>.+?)(?:\s\([^()]*\))?(?:\s\[[^\]]*\])?%1%2$)").arg(sep, application));
}

QRegularExpression marks(const QString& extra = {})
{
    return pattern(leadingMark + QLatin1Char('|') + trailingMark + extra);
}

const QList<TitleForm>& forms()
{
    static const QList<TitleForm> all = [] {
        const QRegularExpression office = namedBefore(QStringLiteral(R"(LibreOffice(?:\s\w+)?)"));
        const QRegularExpression none = marks();
        return QList<TitleForm>{
            {QStringLiteral("Inkscape"), none, namedBefore(QStringLiteral("Inkscape"))},
            // "*[plan] (imported)-1.0 (RGB color 8-bit gamma integer, GIMP
            // built-in sRGB, 2 layers) 800x600 – GIMP": the layers, the size
            // and the import or export state all change with the work.
            {QStringLiteral("GIMP"),
             marks(QStringLiteral(R"(|\s\((?:imported|exported|overwritten)\)|\s\([^()]*\blayers?\)|\s\d+x\d+(?=%1GIMP$))")
                       .arg(sep)),
             pattern(QStringLiteral(R"(^\[?(?<name>[^\[\]]+?)\]?-\d+\.\d+%1GIMP$)").arg(sep))},
            // "plan.kra (12.3 MiB) * — Krita".
            {QStringLiteral("Krita"),
             marks(QStringLiteral(R"(|\s\(\d+(?:[.,]\d+)?\s?(?:[KMGT]i?B|B|bytes?)\)|\s\[\*\])")),
             namedBefore(QStringLiteral("Krita"))},
            {QStringLiteral("LibreOffice Writer"), none, office},
            {QStringLiteral("LibreOffice Calc"), none, office},
            {QStringLiteral("LibreOffice Impress"), none, office},
            {QStringLiteral("LibreOffice Draw"), none, office},
            {QStringLiteral("LibreOffice"), none, office},
            // Evince shows the document's own title when it has one, else the file name.
            {QStringLiteral("Document Viewer"), none,
             pattern(QStringLiteral(R"(^(?<name>.+?)(?:%1(?:Document Viewer|Evince|Papers))?$)").arg(sep))},
            {QStringLiteral("Okular"), none, namedBefore(QStringLiteral("Okular"))},
            {QStringLiteral("gedit"), none, namedBefore(QStringLiteral("gedit"))},
            {QStringLiteral("GNOME Text Editor"), none, namedBefore(QStringLiteral("Text Editor"))},
            {QStringLiteral("Kate"), none, namedBefore(QStringLiteral("Kate"))},
            {QStringLiteral("Mousepad"), none, namedBefore(QStringLiteral("Mousepad"))},
            {QStringLiteral("Xed"), none, namedBefore(QStringLiteral("xed"))},
        };
    }();
    return all;
}

const TitleForm* formOf(const std::optional<QString>& bundleId, const std::optional<QString>& appName)
{
    const auto row = app(bundleId, appName);
    if (!row)
        return nullptr;
    for (const TitleForm& form : forms())
        if (form.appName == row->name)
            return &form;
    return nullptr;
}

// Names that documents carry until they are first saved.
bool isPlaceholder(const QString& name)
{
    static const QRegularExpression placeholder(
        QStringLiteral(R"(^(?:untitled|unsaved document|new document|new drawing|new file|unnamed|recent documents)(?:[\s-]*\d+)?(?:\.\w+)?$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    return placeholder.match(name).hasMatch();
}

} // namespace

QString titleAsMeant(const std::optional<QString>& bundleId, const std::optional<QString>& appName,
                     const QString& title)
{
    const TitleForm* form = formOf(bundleId, appName);
    if (!form)
        return title;
    QString cleaned = title;
    cleaned.remove(form->dropped);
    return cleaned.trimmed();
}

bool isDocumentApplication(const std::optional<QString>& bundleId, const std::optional<QString>& appName)
{
    return formOf(bundleId, appName) != nullptr;
}

std::optional<QString> documentNameInTitle(const std::optional<QString>& bundleId,
                                           const std::optional<QString>& appName, const QString& title)
{
    const TitleForm* form = formOf(bundleId, appName);
    if (!form)
        return std::nullopt;
    const QRegularExpressionMatch match = form->document.match(title);
    if (!match.hasMatch())
        return std::nullopt;
    // Some show the whole path ("/srv/a/plan.txt - Mousepad"); the name is its last part.
    const QString name = match.captured(QStringLiteral("name")).section(u'/', -1).trimmed();
    // A window without a document may show the application's own name.
    if (name.isEmpty() || isPlaceholder(name) || name.compare(form->appName, Qt::CaseInsensitive) == 0)
        return std::nullopt;
    return name;
}

} // namespace daxo::AppCatalog
