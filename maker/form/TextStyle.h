// The lines' text style: the sample above the "Message Text" group, the font, colour, size and
// Bold, and how long each line stays.
#pragma once

#include <QFont>
#include <QObject>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QWidget;

namespace kimbo {

class ColorButton;
class MakerDialogs;
class TextSample;
struct GreetingSettings;
struct LabelFont;

class TextStyle : public QObject
{
    Q_OBJECT
public:
    // Builds the controls on `form`, where the design places them, set to the greeting's
    // defaults.
    TextStyle(MakerDialogs& dialogs, QWidget* form);

    // The font the player will show the lines in, as the controls set it.
    LabelFont lineFont() const;
    // Shows the style of an opened greeting.
    void show(const GreetingSettings& settings);
    // The style as the controls set it, written into `settings`.
    void fill(GreetingSettings& settings) const;
    // The sample shows the line being typed, as the friend will see it; its own text while
    // `typed` is empty.
    void showTyped(const QString& typed);

    // The controls, for the window's focus order.
    TextSample* TextDemo;
    QCheckBox* BoldBox;
    QGroupBox* GroupBox1;
    QPushButton* Button1;
    QLabel* FName;
    QLabel* Label2;
    ColorButton* TexColor;
    QLabel* Label1;
    QSpinBox* TexSize;
    QLabel* Label3;
    QSpinBox* StringSpeed;

Q_SIGNALS:
    // The lines' font (family, size or weight) changed: they are measured again.
    void fontChanged();

private:
    void Button1Click();
    void TexColorClick();
    void TexColorColorChanged();
    void TexSizeChange();
    void BoldBoxChange();

    // The font the lines are in, as the controls set it, for the font dialog.
    QFont currentFont() const;
    // The sample in the font the player will draw the lines in.
    void fitSample();

    MakerDialogs& m_dialogs;
    QWidget* m_form;
};

} // namespace kimbo
