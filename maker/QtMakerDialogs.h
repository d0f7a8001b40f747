// The maker's dialogs as Qt's standard dialogs and the desktop's shell open.
#pragma once

#include "MakerDialogs.h"

namespace kimbo {

// Puts the MakerDialogs interface into a concrete class, so a caller that holds a MakerDialogs
// reference, as GreetingActions does, gets these dialogs without naming them. The choosers answer
// with an optional: GreetingActions takes an empty one from selectFolder as a cancelled choice and
// stops before it writes anything.
class QtMakerDialogs : public MakerDialogs
{
public:
    std::optional<FontChoice> chooseFont(QWidget* parent, const QFont& current) override;
    std::optional<QColor> chooseColor(QWidget* parent, const QColor& current) override;
    std::optional<QString> openTextFile(QWidget* parent) override;
    std::optional<QString> openMusicFile(QWidget* parent) override;
    std::optional<QString> openGreeting(QWidget* parent) override;
    std::optional<QString> selectFolder(QWidget* parent) override;
    std::optional<QString> saveVideoFile(QWidget* parent, const QString& suggested) override;
    std::unique_ptr<VideoProgress> videoProgress(QWidget* parent) override;
    void message(QWidget* parent, const QString& text) override;
    bool ask(QWidget* parent, const QString& text) override;
    void openExternally(const QUrl& url) override;
    // The caller owns the returned process; GreetingActions takes null to mean that the program
    // did not start.
    std::unique_ptr<QProcess> startProgram(const QString& program,
                                           const QString& workingFolder) override;
};

} // namespace kimbo
