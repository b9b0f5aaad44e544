#include "app/MessageBoxMessenger.h"

#include "app/Skin.h"
#include "app/WindowTexts.h"

#include <QMessageBox>

void MessageBoxMessenger::show(const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, Texts::applicationTitle, text, QMessageBox::Ok);
    applySkin(box); // the window's look, though the box stands on its own in the middle of the screen
    box.setTextFormat(Qt::PlainText); // server messages are shown as they are, never as markup
    box.exec();
}

bool MessageBoxMessenger::confirm(const QString& question)
{
    QMessageBox box(QMessageBox::Question, Texts::applicationTitle, question,
                    QMessageBox::Yes | QMessageBox::No);
    applySkin(box);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}
