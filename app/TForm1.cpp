#include "app/TForm1.h"

#include "app/Skin.h"
#include "commands/ChooseFileCommand.h"
#include "commands/ConnectCommand.h"
#include "commands/PublishCommand.h"
#include "commands/ReadCommand.h"
#include "commands/TargetCommand.h"
#include "core/Texts.h"

#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>

namespace {

constexpr int clientWidth = 498;
constexpr int clientHeight = 351;
constexpr int screenLeft = 447;
constexpr int screenTop = 307;
constexpr int statusPanelWidth = 50;
constexpr int timerIntervalMs = 1000;

template <typename Control>
Control* place(QWidget* parent, const char* name, const QString& text, QRect geometry)
{
    auto* control = new Control(text, parent);
    control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(geometry);
    control->setAccessibleName(text);
    return control;
}

QLabel* placeLabel(QWidget* parent, const char* name, const QString& text, QRect geometry)
{
    auto* label = place<QLabel>(parent, name, text, geometry);
    // Labels fit their text: with Tahoma that is the laid-out width, a fallback font may need a few pixels
    // more.
    label->resize(std::max(geometry.width(), label->sizeHint().width()), geometry.height());
    return label;
}

QLineEdit* placeEdit(QWidget* parent, const char* name, QRect geometry, const QLabel* label, bool enabled)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setGeometry(geometry);
    edit->setEnabled(enabled);
    edit->setAccessibleName(label->text());
    return edit;
}

} // namespace

TForm1::TForm1(const ConnectionSettings& settings, Messenger& messenger, FileChooser& fileChooser,
               QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , store_(settings)
    , messenger_(messenger)
    , fileChooser_(fileChooser)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(Texts::windowCaption);
    setFixedSize(clientWidth, clientHeight);
    move(screenLeft, screenTop);
    applySkin(*this);

    createControls();
    setTabOrder();
    statusServer->setText(Texts::statusServer.arg(store_.serverDescription()));

    connect(sButton1, &QPushButton::clicked, this, &TForm1::sButton1Click);
    connect(sButton2, &QPushButton::clicked, this, &TForm1::sButton2Click);
    connect(sButton3, &QPushButton::clicked, this, &TForm1::sButton3Click);
    connect(sButton4, &QPushButton::clicked, this, &TForm1::sButton4Click);
    connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);
    // The timer would catch up within a second; applying the choice at once just feels better.
    for (QRadioButton* target : {sRadioButton1, sRadioButton2, sRadioButton3, sRadioButton4})
        connect(target, &QRadioButton::toggled, this, &TForm1::Timer1Timer);
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionCountChanged, this, &TForm1::sizeGridColumns);
    Timer1->start();
}

TForm1::~TForm1()
{
    // The store (a member) goes before the grid and its link (children): unhook them from its list first.
    DBGrid1->setModel(nullptr);
    DataSource1->setSourceModel(nullptr);
}

void TForm1::createControls()
{
    sRadioButton1 = place<QRadioButton>(this, "sRadioButton1", Texts::targetRoot, {20, 10, 92, 19});
    sRadioButton2 = place<QRadioButton>(this, "sRadioButton2", Texts::targetAvatar, {122, 10, 78, 19});
    sRadioButton3 = place<QRadioButton>(this, "sRadioButton3", Texts::targetGraphics, {205, 12, 79, 20});
    sRadioButton4 = place<QRadioButton>(this, "sRadioButton4", Texts::targetSound, {308, 14, 75, 19});

    sLabel1 = placeLabel(this, "sLabel1", Texts::labelAppId, {22, 45, 29, 13});
    sLabel2 = placeLabel(this, "sLabel2", Texts::labelVerb, {78, 45, 22, 13});
    sLabel3 = placeLabel(this, "sLabel3", Texts::labelLocalFile, {140, 45, 40, 13});
    sLabel4 = placeLabel(this, "sLabel4", Texts::labelRemoteFile, {229, 45, 53, 13});
    sLabel5 = placeLabel(this, "sLabel5", Texts::labelFileVersion, {339, 45, 51, 13});
    sLabel6 = placeLabel(this, "sLabel6", Texts::labelFileSize, {407, 45, 35, 13});
    sLabel7 = placeLabel(this, "sLabel7", Texts::labelVersionLimit, {24, 109, 68, 13});

    sEdit1 = placeEdit(this, "sEdit1", {18, 64, 38, 21}, sLabel1, false);
    sEdit1->setText(QString::number(applicationId));
    sEdit2 = placeEdit(this, "sEdit2", {70, 64, 39, 21}, sLabel2, false);
    sEdit3 = placeEdit(this, "sEdit3", {126, 63, 78, 21}, sLabel3, false);
    filesxfs = placeEdit(this, "filesxfs", {223, 63, 105, 21}, sLabel4, true);
    sEdit4 = placeEdit(this, "sEdit4", {345, 64, 33, 21}, sLabel5, true);
    FileSize = placeEdit(this, "FileSize", {400, 62, 75, 21}, sLabel6, true);
    sEdit5 = placeEdit(this, "sEdit5", {107, 105, 44, 21}, sLabel7, true);

    DataSource1 = new QIdentityProxyModel(this);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setGeometry(4, 128, 487, 152);
    DBGrid1->setEnabled(false); // a view only: no selection, scrolling or editing
    DBGrid1->setAccessibleName(Texts::gridName);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setWordWrap(false);
    // Fixed row heights keep a million-row list lazy: nothing is measured per row.
    DBGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    DBGrid1->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    DBGrid1->verticalHeader()->hide();

    sButton2 = place<QPushButton>(this, "sButton2", Texts::buttonConnect, {9, 300, 75, 25});
    sButton3 = place<QPushButton>(this, "sButton3", Texts::buttonRead, {91, 300, 75, 25});
    sButton4 = place<QPushButton>(this, "sButton4", Texts::buttonPublish, {174, 300, 114, 24});
    sButton1 = place<QPushButton>(this, "sButton1", Texts::buttonChooseFile, {304, 300, 75, 25});

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setGeometry(0, 332, clientWidth, 19);
    StatusBar1->setSizeGripEnabled(false);
    statusPanel = new QLabel(Texts::statusPanel, StatusBar1);
    statusPanel->setObjectName(QStringLiteral("statusPanel"));
    statusPanel->setFixedWidth(statusPanelWidth);
    statusServer = new QLabel(StatusBar1);
    statusServer->setObjectName(QStringLiteral("statusServer"));
    StatusBar1->addWidget(statusPanel);
    StatusBar1->addWidget(statusServer, 1);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(timerIntervalMs);
    Timer1->setTimerType(Qt::PreciseTimer); // a coarse timer may tick up to 5 % late
}

void TForm1::setTabOrder()
{
    QWidget* previous = nullptr;
    for (QWidget* control : std::initializer_list<QWidget*>{
             sButton1, sEdit1, sEdit2, sRadioButton1, sRadioButton2, sRadioButton3, sRadioButton4, sEdit3,
             filesxfs, sEdit4, FileSize, sEdit5, DBGrid1, sButton2, sButton3, sButton4}) {
        if (previous)
            QWidget::setTabOrder(previous, control);
        previous = control;
    }
}

void TForm1::sizeGridColumns()
{
    // Widths from the titles and a typical value, never from the rows: the list may be huge.
    const QStringList typicalValues{QStringLiteral("0000000"),         QStringLiteral("MM"),
                                    QStringLiteral(".\\Graphics.xfs"), QStringLiteral("graphics_0000.xfs"),
                                    QStringLiteral("0000000"),         QStringLiteral("000000000")};
    QHeaderView* header = DBGrid1->horizontalHeader();
    const int columns = std::min(DataSource1->columnCount(), static_cast<int>(typicalValues.size()));
    for (int column = 0; column < columns; ++column) {
        const QString title = DataSource1->headerData(column, Qt::Horizontal).toString();
        const int padding = 10;
        header->resizeSection(column,
                              std::max(header->fontMetrics().horizontalAdvance(title),
                                       DBGrid1->fontMetrics().horizontalAdvance(typicalValues[column])) +
                                  padding);
    }
}

void TForm1::sButton1Click()
{
    chooseFileCommand(*this);
}

void TForm1::sButton2Click()
{
    connectCommand(*this);
}

void TForm1::sButton3Click()
{
    readCommand(*this);
}

void TForm1::sButton4Click()
{
    publishCommand(*this);
}

void TForm1::Timer1Timer()
{
    targetCommand(*this);
}
