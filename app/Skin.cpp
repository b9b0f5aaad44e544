#include "Skin.h"

#include <QFont>
#include <QWidget>

namespace {

constexpr int fontPixels = 11;

const char* const styleSheet = R"(
TForm1 { background-color: #3c4654; }
QLabel, QRadioButton { color: silver; background: transparent; }
QLineEdit {
    background-color: black; color: silver;
    border: 1px solid #6b7a8c; padding: 0 2px;
    selection-background-color: #4a6a8a;
}
QPushButton {
    color: #e6ebf0; background-color: #56657a;
    border: 1px solid #8596ab; border-radius: 2px;
}
QPushButton:hover { background-color: #657791; }
QPushButton:pressed { background-color: #44526a; }
QTableView {
    background-color: black; color: silver; gridline-color: #3a4350;
    border: 1px solid #6b7a8c;
}
QHeaderView::section { color: silver; background-color: #2c3440; border: 1px solid #4a5564; padding: 0 3px; }
QStatusBar { background-color: #2c3440; }
QStatusBar QLabel { color: silver; }
QStatusBar::item { border: 1px solid #4a5564; }
)";

} // namespace

void applySkin(QWidget& window)
{
    QFont font(QStringLiteral("Tahoma"));
    // Verdana and DejaVu Sans share Tahoma's design; one of them is on most Linux desktops.
    font.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans")});
    font.setPixelSize(fontPixels);
    window.setFont(font);
    window.setStyleSheet(QString::fromLatin1(styleSheet));
}
