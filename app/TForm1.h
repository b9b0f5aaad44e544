#pragma once

#include "store/FetchStore.h"

#include <QWidget>

#include <cstdint>

class FileChooser;
class Messenger;
class QIdentityProxyModel;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QTableView;
class QTimer;

// The tool's one window: the fields of the entry being prepared, the version limit, the fetch list and
// the buttons. It owns the store; each button press and timer tick runs one command.
class TForm1 final : public QWidget {
    Q_OBJECT

public:
    // Every publish is for this application.
    static constexpr std::int32_t applicationId = 701;

    TForm1(const ConnectionSettings& settings, Messenger& messenger, FileChooser& fileChooser,
           QWidget* parent = nullptr);
    ~TForm1() override;

    FetchStore& store() { return store_; }
    Messenger& messenger() { return messenger_; }
    FileChooser& fileChooser() { return fileChooser_; }

    // Controls, owned by the window.
    QRadioButton* sRadioButton1;
    QRadioButton* sRadioButton2;
    QRadioButton* sRadioButton3;
    QRadioButton* sRadioButton4;
    QLabel* sLabel1;
    QLabel* sLabel2;
    QLabel* sLabel3;
    QLabel* sLabel4;
    QLabel* sLabel5;
    QLabel* sLabel6;
    QLabel* sLabel7;
    QLineEdit* sEdit1;
    QLineEdit* sEdit2;
    QLineEdit* sEdit3;
    QLineEdit* filesxfs;
    QLineEdit* sEdit4;
    QLineEdit* FileSize;
    QLineEdit* sEdit5;
    QTableView* DBGrid1;
    QPushButton* sButton2;
    QPushButton* sButton3;
    QPushButton* sButton4;
    QPushButton* sButton1;
    QStatusBar* StatusBar1;
    QLabel* statusPanel;
    QLabel* statusServer;
    // The grid's link to what slot ZQuery2 holds; bound by the first read.
    QIdentityProxyModel* DataSource1;
    QTimer* Timer1;

public slots:
    void sButton1Click();
    void sButton2Click();
    void sButton3Click();
    void sButton4Click();
    void Timer1Timer();

private:
    void createControls();
    void setTabOrder();
    void sizeGridColumns();

    FetchStore store_;
    Messenger& messenger_;
    FileChooser& fileChooser_;
};
