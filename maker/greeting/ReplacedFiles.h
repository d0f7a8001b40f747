// The files of a folder that "Make Message" would replace, asked about first when the folder is
// not a greeting's.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace kimbo {

struct GreetingSettings;

class ReplacedFiles
{
public:
    // The files in `folder` that making the greeting of `settings` there would replace or
    // remove, in the order they would be written; empty when the folder holds a greeting's
    // script already (an earlier greeting is replaced without a question) or none of them.
    // The maker's own files in `sourceFolder` are no such file: they are never copied onto
    // themselves.
    static QStringList foreignFiles(const QString& folder, const QString& sourceFolder,
                                    const GreetingSettings& settings);

    // The question before replacing `files` in `folder`, naming at most five of them.
    static QString question(const QString& folder, const QStringList& files);
};

} // namespace kimbo
