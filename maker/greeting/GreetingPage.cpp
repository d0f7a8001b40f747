// The greeting as one web page.
#include "greeting/GreetingPage.h"

#include "greeting/AtomicFileWriter.h"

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

// Appends `bytes` in base64 to `out`, three bytes to four characters at a time: Qt's own
// encoder takes most of the time a greeting with a song takes to make.
void appendBase64(QByteArray& out, const QByteArray& bytes)
{
    static constexpr char Digits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype length = bytes.size();
    const qsizetype start = out.size();
    out.resize(start + (length + 2) / 3 * 4);
    char* to = out.data() + start;
    qsizetype i = 0;
    for (; i + 3 <= length; i += 3) {
        const unsigned triple = unsigned(in[i]) << 16 | unsigned(in[i + 1]) << 8 | in[i + 2];
        *to++ = Digits[triple >> 18];
        *to++ = Digits[triple >> 12 & 63];
        *to++ = Digits[triple >> 6 & 63];
        *to++ = Digits[triple & 63];
    }
    if (i < length) {
        const bool two = i + 1 < length;
        const unsigned triple = unsigned(in[i]) << 16 | (two ? unsigned(in[i + 1]) << 8 : 0u);
        *to++ = Digits[triple >> 18];
        *to++ = Digits[triple >> 12 & 63];
        *to++ = two ? Digits[triple >> 6 & 63] : '=';
        *to++ = '=';
    }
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
    m_files += quoted(name) + ":\"";
    appendBase64(m_files, bytes);
    m_files += '"';
}

void GreetingPage::writeTo(AtomicFileWriter& out) const
{
    const qsizetype place = m_template.indexOf(FilesPlace);
    const qsizetype after = place + qsizetype(sizeof(FilesPlace) - 1);
    out.write(m_template.constData(), std::size_t(place));
    out.write(m_files.constData(), std::size_t(m_files.size()));
    out.write(m_template.constData() + after, std::size_t(m_template.size() - after));
}

QByteArray GreetingPage::text() const
{
    QByteArray page = m_template;
    return page.replace(FilesPlace, m_files);
}

GreetingPage greetingPage(const QString& templatePath,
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
    return page;
}

} // namespace kimbo
