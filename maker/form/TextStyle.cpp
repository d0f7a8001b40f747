/*
 * Builds the controls for the lines' style on the maker's form and carries their values to and
 * from GreetingSettings. The widgets themselves hold the style, with no second copy, so lineFont,
 * fill and currentFont read them afresh on each call. A change of size or Bold reaches its handler
 * by signal, which refits the sample and then emits fontChanged; a change of colour only recolours
 * the sample. Setting size or Bold from code to a new value runs the same handlers as a user's
 * edit, so the order of the setters in show and Button1Click matters.
 */
#include "form/TextStyle.h"

#include "GreetingSettings.h"
#include "LabelFont.h"
#include "MakerDialogs.h"
#include "form/ColorButton.h"
#include "form/FormControls.h"
#include "form/TextSample.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

namespace kimbo {

using FormControls::bind;
using FormControls::inGroup;
using FormControls::label;
using FormControls::pictureButton;

namespace {

// The sample's own area: left of the Bold box and above the group box. A sample in a large
// font is cut at its edges rather than laid over their captions.
const QRect SampleArea(32, 8, 252, 38);
// What the sample shows while no line is being typed.
const QString SampleText = QStringLiteral("Simple Text");

// Red goes in the lowest byte and blue in the third, the reverse of the usual RGB order: red 255,
// green 128, blue 0 becomes 0x0080FF. Alpha is dropped, so the top byte stays zero, as
// fromScriptColor requires.
Color toScriptColor(const QColor& color)
{
    return static_cast<Color>(color.red() | color.green() << 8 | color.blue() << 16);
}

// A script's colour as the colour button holds it; a system colour, which the maker never
// writes, keeps `current`.
QColor fromScriptColor(Color color, const QColor& current)
{
    if ((color & 0xFF000000) != 0)
        return current;
    // The inverse of toScriptColor: 0x0080FF gives red 255, green 128, blue 0. The shifts bind
    // tighter than the masks.
    return QColor(color & 0xFF, color >> 8 & 0xFF, color >> 16 & 0xFF);
}

} // namespace

TextStyle::TextStyle(MakerDialogs& dialogs, QWidget* form)
    : QObject(form)
    , m_dialogs(dialogs)
    , m_form(form)
{
    // Built from pointer and length, so the name needs no terminating null.
    const QString defaultFamily = QString::fromUtf8(GreetingDefaults::FontName.data(),
                                                    qsizetype(GreetingDefaults::FontName.size()));
    TextDemo = new TextSample(SampleArea, form);
    TextDemo->setObjectName(QStringLiteral("TextDemo"));

    BoldBox = new QCheckBox(QStringLiteral("Bold"), form);
    BoldBox->setObjectName(QStringLiteral("BoldBox"));
    BoldBox->setGeometry(291, 16, 60, 17);
    // Set before the signal is connected: BoldBoxChange would call fitSample, which reads FName
    // and TexSize, and neither exists yet.
    BoldBox->setChecked(GreetingDefaults::Bold);
    connect(BoldBox, &QCheckBox::toggled, this,
            [this] { runReported([this] { BoldBoxChange(); }); });

    GroupBox1 = new QGroupBox(QStringLiteral("Message Text"), form);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(21, 48, 387, 105);

    Button1 = pictureButton(GroupBox1, "Button1", QStringLiteral("Select Font"), QIcon(),
                            inGroup(17, 8, 75, 25));
    bind(Button1, this, &TextStyle::Button1Click);
    FName = label(GroupBox1, "FName", defaultFamily, inGroup(25, 51, 100, 14));
    Label2 = label(GroupBox1, "Label2", QStringLiteral("Color:"), inGroup(129, 16, 38, 14));

    TexColor = new ColorButton(GroupBox1);
    TexColor->setObjectName(QStringLiteral("TexColor"));
    TexColor->setGeometry(inGroup(169, 8, 75, 25));
    TexColor->setColor(Qt::white);
    TexColor->setToolTip(
        QStringLiteral("The greeting screen is black so use a white or bright colors"));
    TexColor->setFocusPolicy(Qt::NoFocus);
    bind(TexColor, this, &TextStyle::TexColorClick);
    connect(TexColor, &ColorButton::colorChanged, this,
            [this] { runReported([this] { TexColorColorChanged(); }); });

    Label1 = label(GroupBox1, "Label1", QStringLiteral("Size:"), inGroup(129, 48, 34, 14));
    TexSize = new QSpinBox(GroupBox1);
    TexSize->setObjectName(QStringLiteral("TexSize"));
    TexSize->setGeometry(inGroup(169, 44, 75, 21));
    // The spin box clamps to this range, so a greeting opened with size 200 shows as 150, and fill
    // then writes 150.
    TexSize->setRange(4, 150);
    TexSize->setValue(11);
    connect(TexSize, &QSpinBox::valueChanged, this,
            [this] { runReported([this] { TexSizeChange(); }); });

    Label3 =
        label(GroupBox1, "Label3", QStringLiteral("String speed in ms"), inGroup(276, 8, 106, 14));
    StringSpeed = new QSpinBox(GroupBox1);
    StringSpeed->setObjectName(QStringLiteral("StringSpeed"));
    StringSpeed->setGeometry(inGroup(276, 32, 94, 21));
    // The range must come before the value: a new QSpinBox stops at 99 and would cut a longer time
    // down to that.
    StringSpeed->setRange(100, 60000);
    StringSpeed->setValue(GreetingDefaults::Timer);
    StringSpeed->setToolTip(QStringLiteral("1 Second = 1000 ms"));

    TextDemo->setText(SampleText);
    // Comes last because it reads FName, TexSize and BoldBox; until it hands over a font with a
    // size, the sample draws nothing.
    fitSample();
}

LabelFont TextStyle::lineFont() const
{
    LabelFont font;
    font.family = FName->text().toStdString();
    font.setPointSize(TexSize->value());
    font.bold = BoldBox->isChecked();
    return font;
}

void TextStyle::show(const GreetingSettings& settings)
{
    // The family goes first: the size and Bold setters below can run handlers at once, and these
    // read the family from this label.
    FName->setText(QString::fromStdString(settings.fontName));
    TexColor->setColor(fromScriptColor(settings.fontColor, TexColor->color()));
    TexSize->setValue(int(settings.fontSize));
    BoldBox->setChecked(settings.bold);
    // A label sends no change signal, so when only the family differs, this call is what updates
    // the sample.
    fitSample();
    StringSpeed->setValue(int(settings.timer));
}

// Touches only the five style fields; the song, the lines and the repeat setting in `settings`
// stay as the caller left them.
void TextStyle::fill(GreetingSettings& settings) const
{
    settings.fontName = FName->text().toStdString();
    settings.fontSize = TexSize->value();
    settings.bold = BoldBox->isChecked();
    settings.fontColor = toScriptColor(TexColor->color());
    settings.timer = StringSpeed->value();
}

void TextStyle::showTyped(const QString& typed)
{
    TextDemo->setText(typed.isEmpty() ? SampleText : typed);
}

void TextStyle::Button1Click()
{
    const std::optional<FontChoice> choice = m_dialogs.chooseFont(m_form, currentFont());
    if (!choice)
        return;
    const QFont& font = choice->font;
    // A choice without a colour keeps the button's present one.
    const QColor color = choice->color.value_or(TexColor->color());
    FName->setText(font.family());
    TextDemo->setColor(color);
    fitSample();
    TexColor->setColor(color);
    // QFont reports -1 when its size was set in pixels; the size box then keeps its value.
    if (font.pointSize() > 0)
        TexSize->setValue(font.pointSize());
    // Only a plain bold choice checks the box; bold italic, for one, leaves it unchecked.
    BoldBox->setChecked(font.bold() && !font.italic() && !font.underline() && !font.strikeOut());
    // Emitted here because a new family alone trips no handler. When size and Bold change too,
    // listeners hear it three times, so their work must bear repeating.
    Q_EMIT fontChanged();
}

void TextStyle::TexColorClick()
{
    if (const std::optional<QColor> color = m_dialogs.chooseColor(m_form, TexColor->color()))
        TexColor->setColor(*color);
}

void TextStyle::TexColorColorChanged()
{
    TextDemo->setColor(TexColor->color());
}

void TextStyle::TexSizeChange()
{
    fitSample();
    Q_EMIT fontChanged();
}

void TextStyle::BoldBoxChange()
{
    fitSample();
    Q_EMIT fontChanged();
}

// Reads the same three widgets as lineFont, but as the QFont that the font dialog takes.
QFont TextStyle::currentFont() const
{
    QFont font(FName->text());
    font.setPointSize(TexSize->value());
    font.setBold(BoldBox->isChecked());
    return font;
}

// Cheap to call again: TextSample returns early when the font is equal and its faces are already
// open.
void TextStyle::fitSample()
{
    TextDemo->setLineFont(lineFont());
}

} // namespace kimbo
