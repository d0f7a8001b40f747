// The greeting as one web page.
#include "GreetingPage.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonValue>
#include <QSaveFile>
#include <QStringList>

#include <stdexcept>

namespace kimbo {

namespace {

// Where the template keeps the greeting's files: the inside of a script object.
constexpr char FilesPlace[] = "/*greeting files*/";

// A text as a quoted script string that cannot end the page's script element early.
QByteArray quoted(const QString& text)
{
    QByteArray json = QJsonDocument::fromVariant(QVariantList{text}).toJson(QJsonDocument::Compact);
    json = json.mid(1, json.size() - 2); // the one string out of its list
    return json.replace("</", "<\\/");
}

} // namespace

GreetingPage::GreetingPage(QByteArray templateText)
    : m_template(std::move(templateText))
{
    if (m_template.count(FilesPlace) != 1)
        throw std::runtime_error("The page template has no place for the greeting's files");
}

void GreetingPage::addFile(const QString& name, const QByteArray& bytes)
{
    if (!m_files.isEmpty())
        m_files += ',';
    m_files += quoted(name) + ":\"" + bytes.toBase64() + '"';
}

QByteArray GreetingPage::text() const
{
    QByteArray page = m_template;
    return page.replace(FilesPlace, m_files);
}

std::optional<QString> writeGreetingPage(const QString& templatePath, const QString& folder,
                                         const QStringList& names)
{
    const QString page =
        QString::fromUtf8(GreetingPageName.data(), qsizetype(GreetingPageName.size()));
    return writeGreetingPage(templatePath, folder, names, QDir(folder).filePath(page));
}

std::optional<QString> writeGreetingPage(const QString& templatePath, const QString& folder,
                                         const QStringList& names, const QString& pagePath)
{
    QFile frame(templatePath);
    if (!frame.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot read the page template: %1").arg(frame.errorString());
    try {
        GreetingPage page(frame.readAll());
        for (const QString& name : names) {
            QFile file(QDir(folder).filePath(name));
            if (!file.open(QIODevice::ReadOnly))
                return QStringLiteral("cannot read %1: %2").arg(name, file.errorString());
            page.addFile(name, file.readAll());
        }
        QSaveFile out(pagePath);
        const QByteArray text = page.text();
        if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size() || !out.commit())
            return QStringLiteral("cannot write it: %1").arg(out.errorString());
    } catch (const std::runtime_error& error) {
        return QString::fromStdString(error.what());
    }
    return std::nullopt;
}

} // namespace kimbo
