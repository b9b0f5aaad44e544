#include "app/Skin.h"

#include <QFont>
#include <QStringList>
#include <QWidget>

namespace {

constexpr int fontPixels = 11;

// Focus shows as a light frame (edits, buttons) or light text (radio buttons), in the same width as the
// frame it replaces, so nothing moves when it passes. Button captions are a pixel smaller than the rest: at
// 11 pixels in the fallback font "Seleccionar xfs" is as wide as its 75-pixel button, frame included, and
// the buttons keep their places and sizes.
const char* const styleSheet = R"(
TForm1, QMessageBox, HistoryDialog { background-color: #3c4654; }
QLabel, QRadioButton { color: silver; background: transparent; }
QRadioButton:focus { color: white; }
QRadioButton::indicator {
    width: 9px; height: 9px; border: 1px solid #8596ab; border-radius: 5px; background-color: black;
}
QRadioButton::indicator:focus { border-color: white; }
QRadioButton::indicator:checked {
    background-color: qradialgradient(cx: 0.5, cy: 0.5, radius: 0.5, fx: 0.5, fy: 0.5,
                                      stop: 0 silver, stop: 0.55 silver, stop: 0.65 black);
}
QLineEdit {
    background-color: black; color: silver;
    border: 1px solid #6b7a8c; padding: 0 2px;
    selection-background-color: #4a6a8a;
}
QLineEdit:focus { border-color: #d6e4f2; }
QPushButton {
    color: #e6ebf0; background-color: #56657a;
    border: 1px solid #8596ab; border-radius: 2px; padding: 0 2px; font-size: 10px;
}
QPushButton:hover { background-color: #657791; }
QPushButton:focus { border-color: white; color: white; }
QPushButton:pressed { background-color: #44526a; }
QTableView {
    background-color: black; color: silver; gridline-color: #3a4350;
    border: 1px solid #6b7a8c;
    selection-background-color: #4a6a8a; selection-color: white;
}
QTableView:focus { border-color: #d6e4f2; }
QMenu { background-color: #2c3440; color: silver; border: 1px solid #6b7a8c; }
QMenu::item { padding: 3px 16px 3px 12px; }
QMenu::item:selected { background-color: #4a6a8a; color: white; }
QMenu::item:disabled { color: #6b7a8c; }
QMenu::separator { height: 1px; background: #4a5564; margin: 3px 4px; }
QHeaderView { background-color: #2c3440; }
QHeaderView::section { color: silver; background-color: #2c3440; border: 1px solid #4a5564; padding: 0 3px; }
QTableCornerButton::section, QAbstractScrollArea::corner { background-color: #2c3440; border: 1px solid #4a5564; }
QScrollBar { background-color: #2c3440; border: none; }
QScrollBar:vertical { width: 12px; }
QScrollBar:horizontal { height: 12px; }
QScrollBar::handle { background-color: #56657a; border: 1px solid #8596ab; border-radius: 2px; }
QScrollBar::handle:hover { background-color: #657791; }
QScrollBar::handle:vertical { min-height: 16px; }
QScrollBar::handle:horizontal { min-width: 16px; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; background: none; }
QScrollBar::add-page, QScrollBar::sub-page { background: none; }
QStatusBar { background-color: #2c3440; }
QStatusBar QLabel { color: silver; }
QStatusBar::item { border: 1px solid #4a5564; }
)";

} // namespace

void applySkin(QWidget& window)
{
    // Tahoma is a condensed Verdana; DejaVu Sans Condensed shares that design and nearly its widths.
    const QStringList families{QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans Condensed"),
                               QStringLiteral("Liberation Sans")};
    QFont font(families.first());
    font.setFamilies(families);
    font.setPixelSize(fontPixels);
    window.setFont(font);
    // Windows gives the list, its titles and the status bar fonts of their own, which the window's font does
    // not reach under a style sheet: the sheet names the font for them.
    // A message box's text and buttons likewise, from the platform's own message box font.
    const QString familyList = families.join(QStringLiteral("\", \""));
    const QString ownFontRule =
        QStringLiteral(
            "QAbstractItemView, QStatusBar, QMessageBox QLabel { font-family: \"%1\"; font-size: %2px; } "
            "QMessageBox QPushButton { font-family: \"%1\"; }")
            .arg(familyList, QString::number(fontPixels));
    window.setStyleSheet(QString::fromLatin1(styleSheet) + ownFontRule);
}
