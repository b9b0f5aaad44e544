#pragma once

#include <QFileDialog>
#include <QString>

#include <optional>

class QWidget;

// Asks the operator for the .xfs file to publish; nothing when the operator cancels.
class FileChooser {
public:
    virtual ~FileChooser() = default;
    virtual std::optional<QString> chooseXfsFile() = 0;
};

// A fresh file-open dialog per call, discarded when the call returns.
class DialogFileChooser final : public FileChooser {
public:
    explicit DialogFileChooser(QFileDialog::Options options = {})
        : options_(options)
    {}
    std::optional<QString> chooseXfsFile() override;

private:
    QFileDialog::Options options_;
};
