#include "app/PasswordDialog.h"

#include "app/WindowTexts.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString question(const QString& account, PasswordPrompt::Reason reason)
{
    switch (reason) {
    case PasswordPrompt::Reason::KeyringRefused:
        return Texts::passwordDialogKeyringRefused.arg(account);
    case PasswordPrompt::Reason::AnswerRefused:
        return Texts::passwordDialogRefused.arg(account);
    case PasswordPrompt::Reason::Missing:
        break;
    }
    // Missing ends up here, as the plain question with no mention of a refusal.
    return Texts::passwordDialogAsk.arg(account);
}

} // namespace

// The reason sets three things: the question, the checkbox caption and its first tick. Only
// KeyringRefused offers to replace the stored password; the other two reasons share the caption
// for remembering it.
PasswordDialog::PasswordDialog(const QString& account, PasswordPrompt::Reason reason, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , field_(new QLineEdit(this))
    , keep_(new QCheckBox(reason == PasswordPrompt::Reason::KeyringRefused ? Texts::replaceInKeyring
                                                                           : Texts::rememberInKeyring,
                          this))
{
    setWindowTitle(Texts::passwordDialogTitle);
    auto* label = new QLabel(question(account, reason), this);
    label->setTextFormat(Qt::PlainText); // the account names a server the settings gave
    label->setBuddy(field_);

    field_->setEchoMode(QLineEdit::Password);
    field_->setAccessibleName(Texts::passwordField);
    // Nothing of it on the clipboard, nor dragged out.
    field_->setContextMenuPolicy(Qt::NoContextMenu);
    field_->setDragEnabled(false);
    field_->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);

    keep_->setAccessibleName(keep_->text());
    keep_->setChecked(reason == PasswordPrompt::Reason::KeyringRefused);

    auto* buttons = new QDialogButtonBox(this);
    accept_ = buttons->addButton(Texts::buttonAccept, QDialogButtonBox::AcceptRole);
    QPushButton* cancel = buttons->addButton(Texts::buttonCancel, QDialogButtonBox::RejectRole);
    accept_->setAccessibleName(Texts::buttonAccept);
    cancel->setAccessibleName(Texts::buttonCancel);
    accept_->setDefault(true);
    // The field starts empty and textChanged fires only on a change, so the button has to be
    // disabled by hand here. From then on it follows the text, and an empty password cannot be
    // accepted.
    accept_->setEnabled(false);
    connect(field_, &QLineEdit::textChanged, accept_,
            [this](const QString& text) { accept_->setEnabled(!text.isEmpty()); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(field_);
    layout->addWidget(keep_);
    layout->addWidget(buttons);
    // The dialog keeps to the layout's size hint, so it grows with a wrapped question and the
    // operator cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // A short question on one line; a longer one wraps.
    const QFontMetrics metrics = label->fontMetrics();
    // With an average character 7 pixels wide the limit is 448: a 440-pixel question stays on one
    // line, a 500-pixel one wraps at a width of at least 448.
    const int lineWidth = metrics.averageCharWidth() * 64;
    if (metrics.horizontalAdvance(label->text()) > lineWidth) {
        label->setWordWrap(true);
        label->setMinimumWidth(lineWidth);
    }
    field_->setFocus();
}

PasswordDialog::~PasswordDialog()
{
    // After a cancel nobody has taken the text, so it is still in the field.
    field_->clear();
}

// Works once per typed password: a second call returns an empty string.
QString PasswordDialog::takePassword()
{
    QString password = field_->text();
    field_->clear();
    return password;
}

bool PasswordDialog::keep() const
{
    return keep_->isChecked();
}

std::optional<PasswordPrompt::Answer> DialogPasswordPrompt::ask(const QString& account, Reason reason)
{
    PasswordDialog dialog(account, reason);
    // Cancel and the close button both end here, and nothing typed leaves the dialog.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const bool keep = dialog.keep();
    return Answer{dialog.takePassword(), keep};
}
