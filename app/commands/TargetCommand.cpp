#include "app/commands/TargetCommand.h"

#include "app/TForm1.h"

#include <QLineEdit>
#include <QRadioButton>

#include <array>

namespace {

// The game client's names, case included: ".\Graphics.xfs" and ".\sound.xfs" are what it looks for.
struct TargetChoice {
    QRadioButton* TForm1::*button;
    const char* verb;
    const char* localFileOrDir;
};

constexpr std::array<TargetChoice, 4> targetChoices{{
    {&TForm1::sRadioButton1, "R", ".\\"},
    {&TForm1::sRadioButton2, "R", ".\\Avatar.xfs"},
    {&TForm1::sRadioButton3, "M", ".\\Graphics.xfs"},
    {&TForm1::sRadioButton4, "R", ".\\sound.xfs"},
}};

} // namespace

void targetCommand(TForm1& form)
{
    for (const TargetChoice& choice : targetChoices) {
        if ((form.*choice.button)->isChecked()) {
            form.sEdit2->setText(QString::fromLatin1(choice.verb));
            form.sEdit3->setText(QString::fromLatin1(choice.localFileOrDir));
        }
    }
}
