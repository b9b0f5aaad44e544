#pragma once

#include "core/LoginPassword.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

// Asks for the database password: a field that shows none of it, and whether to keep it in the keyring,
// not ticked unless the keyring's own password was just refused (then ticked: replace it). What is ticked
// is kept only once a server has taken the password. Its controls are found by their accessible names
// (Texts::passwordField, rememberInKeyring or replaceInKeyring, buttonAccept, buttonCancel).
class PasswordDialog final : public QDialog {
    Q_OBJECT

public:
    PasswordDialog(const QString& account, PasswordPrompt::Reason reason, QWidget* parent = nullptr);
    ~PasswordDialog() override;
    PasswordDialog(const PasswordDialog&) = delete;
    PasswordDialog& operator=(const PasswordDialog&) = delete;

    // The password typed; the field is emptied.
    QString takePassword();
    bool keep() const;

private:
    QLineEdit* field_;
    QCheckBox* keep_;
    QPushButton* accept_;
};

// The window's way of asking: the dialog, modal, centred on the screen.
class DialogPasswordPrompt final : public PasswordPrompt {
public:
    bool canAsk() const override { return true; }
    std::optional<Answer> ask(const QString& account, Reason reason) override;
};
