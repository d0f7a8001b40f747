// The greeting as one web page.
#include "GreetingPage.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonValue>
#include <QStringList>

#include <stdexcept>

namespace kimbo {

namespace {

// Where the template keeps the greeting's files: the inside of a script object.
constexpr char FilesPlace[] = "/*greeting files*/";

// A text as a quoted script string holding no character that markup could take for its own:
// no sequence of any text can then end the page's script element early, open a comment in it
// or turn it into another element.
QByteArray quoted(const QString& text)
{
    QByteArray json = QJsonDocument::fromVariant(QVariantList{text}).toJson(QJsonDocument::Compact);
    json = json.mid(1, json.size() - 2); // the one string out of its list
    return json.replace('<', "\\u003c").replace('>', "\\u003e").replace('&', "\\u0026");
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

QByteArray greetingPage(const QString& templatePath,
                        const QList<std::pair<QString, QByteArray>>& files)
{
    QFile frame(templatePath);
    if (!frame.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("cannot read the page template: %1")
                                     .arg(frame.errorString())
                                     .toStdString());
    GreetingPage page(frame.readAll());
    for (const auto& [name, bytes] : files)
        page.addFile(name, bytes);
    return page.text();
}

} // namespace kimbo
