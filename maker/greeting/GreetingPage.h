// The greeting as one web page: the player's page template filled with the greeting's files.
#pragma once

#include "PlayerFacts.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>
#include <string_view>
#include <utility>

namespace kimbo {

class AtomicFileWriter;

// The page every greeting folder holds, opened by double-click in any browser.
inline constexpr std::string_view GreetingPageName = PlayerFacts::PageName;
// The page template beside the maker: the web player, with an empty place for the files.
inline constexpr std::string_view GreetingPageTemplate = PlayerFacts::PageTemplate;

// The player's page with the files of one greeting inside it. The player reads them from its
// in-memory folder, under the same names, as the desktop player reads its folder.
class GreetingPage
{
public:
    // Throws std::runtime_error when the text is not a page template (no place for the files).
    explicit GreetingPage(QByteArray templateText);

    // A file of the greeting, under its name in the folder.
    void addFile(const QString& name, const QByteArray& bytes);
    // The whole page.
    QByteArray text() const;
    // Writes the whole page to `out` in its parts, without making it whole in memory first.
    // Throws FileWriteError.
    void writeTo(AtomicFileWriter& out) const;

private:
    QByteArray m_template;
    QByteArray m_files; // the files as the entries of a script object: "name":"base64",...
};

// The page from the template at `templatePath` with `files` (name and bytes) inside. Throws
// std::runtime_error when the template can't be read or is none.
GreetingPage greetingPage(const QString& templatePath,
                          const QList<std::pair<QString, QByteArray>>& files);

} // namespace kimbo
