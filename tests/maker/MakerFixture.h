// The editor window under test, with its dialogs answered by a fake and its errors recorded.
#pragma once

#include "FakeMakerDialogs.h"
#include "KimboApplication.h"
#include "make_form.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace kimbo::test {

class MakerFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KimboApplication::setReporter([this](const QString& message) { reported << message; });
        form = std::make_unique<TMainForm>(dialogs, sourceFolder(), soundOutput());
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }
    void TearDown() override { KimboApplication::setReporter({}); }

    // The folder that holds the player and libraries a greeting receives: the build's output
    // folder, or the installed one when the install test names it.
    virtual QString sourceFolder() const
    {
        const QString installed = qEnvironmentVariable("KIMBO_SOURCE_FOLDER");
        return installed.isEmpty() ? QStringLiteral(KIMBO_BIN_DIR) : installed;
    }

    // The preview's sound output; the platform's (silent in tests) unless a test gives one.
    virtual std::shared_ptr<WaveOutBackend> soundOutput() const { return {}; }

    template <class Widget = QWidget> Widget* control(const char* name) const
    {
        auto* widget = form->findChild<Widget*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    QListWidget* list() const { return control<QListWidget>("TheStrings"); }

    // Clicks a button the way the user does; it must be there and enabled.
    void click(const char* name)
    {
        auto* button = control<QAbstractButton>(name);
        ASSERT_TRUE(button->isEnabled()) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // Clicks a button even when it is disabled, to show that nothing happens then.
    void press(const char* name) { control<QAbstractButton>(name)->click(); }

    void addLine(const QString& text)
    {
        auto* edit = control<QLineEdit>("StringLine");
        edit->setText(text);
        click("BitBtn2");
    }
    void addLines(const QStringList& texts)
    {
        for (const QString& text : texts)
            addLine(text);
    }
    QStringList lines() const
    {
        QStringList result;
        for (int i = 0; i < list()->count(); ++i)
            result << list()->item(i)->text();
        return result;
    }
    // A click on the line at `row` in the list, or below the last line when `row` is -1.
    void clickLine(int row, Qt::KeyboardModifiers modifiers = {})
    {
        QListWidget* strings = list();
        const QPoint at = row >= 0 ? strings->visualItemRect(strings->item(row)).center()
                                   : QPoint(10, strings->viewport()->height() - 4);
        QTest::mouseClick(strings->viewport(), Qt::LeftButton, modifiers, at);
    }
    int selectedRow() const
    {
        const auto selected = list()->selectedItems();
        return selected.size() == 1 ? list()->row(selected.front()) : -1;
    }
    // The enabled state of DelLine, MoveLineUp and MoveLineDown, in that order.
    std::vector<bool> lineButtons() const
    {
        return {control("DelLine")->isEnabled(), control("MoveLineUp")->isEnabled(),
                control("MoveLineDown")->isEnabled()};
    }

    FakeMakerDialogs dialogs;
    std::unique_ptr<TMainForm> form;
    QStringList reported;
};

inline const std::vector<bool> AllEnabled{true, true, true};
inline const std::vector<bool> AllDisabled{false, false, false};

} // namespace kimbo::test
