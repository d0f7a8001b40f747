// The help box: its text, its modal showing from the editor window, and the referral logo.
#include "MakerFixture.h"
#include "MakerLinks.h"
#include "help_form.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

using namespace kimbo;
using namespace kimbo::test;

namespace {

// Checks the help box by driving its real widgets: the text in its memo, the way the Help button
// shows it, and what clicks on its logo open. The box is built on the fixture's form and dialogs
// and handed to the form, so a press of the form's own button reaches it. Because that press does
// not return while the box is up, showHelp queues its checks first and lets them run inside the
// dialog. Opened links are read back from the fixture's dialogs.opened.
class HelpBoxTest : public MakerFixture
{
protected:
    void SetUp() override
    {
        MakerFixture::SetUp();
        help = new THelpBox(dialogs, form.get());
        form->setHelpBox(help);
    }
    template <class Widget = QWidget> Widget* helpControl(const char* name) const
    {
        // The name and the type must both match, or the search gives null. EXPECT is used because
        // ASSERT cannot stand in a function that returns a value, so a null is reported by name
        // and still returned.
        auto* widget = help->findChild<Widget*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    // Presses "Help"; while the dialog is up, `whileShown` runs and then Enter is pressed.
    void showHelp(const std::function<void()>& whileShown)
    {
        bool ran = false;
        // Queued before the click, since the click blocks until the box closes; the zero timer
        // fires in the dialog's event loop. `ran` shows afterwards that it did.
        QTimer::singleShot(0, help, [&] {
            ran = true;
            EXPECT_TRUE(QTest::qWaitForWindowActive(help));
            whileShown();
            QTest::keyClick(help->focusWidget(), Qt::Key_Return);
            if (help->isVisible())
                help->reject(); // Enter did not close it: the test still ends
        });
        click("BitBtn8");
        EXPECT_TRUE(ran);
        EXPECT_FALSE(help->isVisible());
        EXPECT_EQ(help->result(), QDialog::Accepted); // Enter pressed OK
    }

    THelpBox* help = nullptr;
};

TEST_F(HelpBoxTest, TheTextHasItsFortyLines)
{
    const QStringList text =
        helpControl<QPlainTextEdit>("Memo1")->toPlainText().split(QLatin1Char('\n'));
    // Stops the test here on a wrong count, as the fixed indexes below go up to 39.
    ASSERT_EQ(text.size(), 40);
    EXPECT_EQ(text, THelpBox::helpLines());
    EXPECT_EQ(text[0], "Kimbo Bear Greeting v1.0");
    // The rule has 25 signs, one more than the 24 characters of the title above it.
    EXPECT_EQ(text[1], QString(25, QLatin1Char('=')));
    EXPECT_EQ(text[2], "To create your personal greeting for ");
    EXPECT_EQ(text[14], "and the last line can be \"I love you\"");
    EXPECT_EQ(text[19], "Use FormatFactory,  Audacity or Audio converter from");
    // One leading blank, no blank inside and a closing slash; the address itself is left open.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^ https?://[^ ]+/$")).match(text[20]).hasMatch())
        << text[20].toStdString();
    EXPECT_EQ(text[22], "all data files. ");
    // Step 5 says what to send where (SendingAdvice), in six lines.
    EXPECT_TRUE(text[23].startsWith(QStringLiteral("5) Send it.")));
    EXPECT_EQ(text[29], QString());
    EXPECT_EQ(text[30], QString(21, QLatin1Char('=')));
    EXPECT_EQ(text[35], QString(21, QLatin1Char('=')));
    EXPECT_EQ(text[39], kimbo::MakerLinks::HomeHost);
    EXPECT_FALSE(text[39].contains(QStringLiteral("://")));
    EXPECT_TRUE(helpControl<QPlainTextEdit>("Memo1")->isReadOnly());
}

TEST_F(HelpBoxTest, HelpShowsTheSameModalDialogWithOkFocusedEachTime)
{
    // The second round shows that closing the box leaves it fit to be shown again, with the focus
    // back on OK.
    for (int time = 0; time < 2; ++time) {
        showHelp([&] {
            EXPECT_TRUE(help->isVisible());
            EXPECT_EQ(QApplication::activeModalWidget(), help);
            EXPECT_EQ(help->windowTitle(), "Help and about...");
            EXPECT_EQ(help->size(), QSize(461, 330));
            auto* ok = helpControl<QPushButton>("BitBtn1");
            EXPECT_EQ(help->focusWidget(), ok);
            EXPECT_TRUE(ok->isDefault());
            // 39 breaks separate 40 lines, so showing the box again must not add text.
            EXPECT_EQ(helpControl<QPlainTextEdit>("Memo1")->toPlainText().count('\n'), 39);
        });
    }
    EXPECT_TRUE(dialogs.opened.isEmpty());
}

TEST_F(HelpBoxTest, EachLogoClickOpensOneReferralAndBothComeUp)
{
    const QUrl first(QString::fromLatin1(kimbo::MakerLinks::Referral1));
    const QUrl second(QString::fromLatin1(kimbo::MakerLinks::Referral2));
    help->show();
    QTest::mouseClick(helpControl<QLabel>("Label1"), Qt::LeftButton);
    // Still empty after the label's click, so the opened links counted below come from the image
    // alone.
    EXPECT_TRUE(dialogs.opened.isEmpty());

    // Enough clicks for both links to turn up: with even odds, one of them would stay away with a
    // chance of 2 in 2^200.
    constexpr int Clicks = 200;
    for (int i = 0; i < Clicks; ++i)
        QTest::mouseClick(helpControl<QLabel>("Image1"), Qt::LeftButton);
    ASSERT_EQ(dialogs.opened.size(), Clicks);
    const auto firsts = dialogs.opened.count(first);
    const auto seconds = dialogs.opened.count(second);
    EXPECT_EQ(firsts + seconds, Clicks);
    EXPECT_GT(firsts, 0);
    EXPECT_GT(seconds, 0);
}

TEST_F(HelpBoxTest, TheReferralsAreShortLinksOfSevenLettersAndDigits)
{
    const QRegularExpression form(QStringLiteral("^https?://[a-z0-9.-]+/[A-Za-z0-9]{7}$"));
    EXPECT_TRUE(form.match(QString::fromLatin1(kimbo::MakerLinks::Referral1)).hasMatch());
    EXPECT_TRUE(form.match(QString::fromLatin1(kimbo::MakerLinks::Referral2)).hasMatch());
    // The counts in the logo test rely on this: were the two equal, each count would be 200 and
    // their sum 400.
    EXPECT_NE(QString::fromLatin1(kimbo::MakerLinks::Referral1),
              QString::fromLatin1(kimbo::MakerLinks::Referral2));
}

} // namespace
