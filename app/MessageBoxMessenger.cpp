#include "app/MessageBoxMessenger.h"

#include "core/Texts.h"

#include <QMessageBox>

void MessageBoxMessenger::show(const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, Texts::applicationTitle, text, QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText); // server messages are shown as they are, never as markup
    box.exec();
}
