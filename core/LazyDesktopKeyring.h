#pragma once

#include "core/Keyring.h"

#include <QtGlobal>

#include <chrono>
#include <memory>

// The desktop's keyring (DesktopKeyring, on QtKeychain) in the keyring module, loaded the first time a
// password is looked for, kept or forgotten: a window that never asks the keyring never loads QtKeychain.
// When the module cannot be loaded, every question is answered NoService, saying why.
class LazyDesktopKeyring final : public Keyring {
public:
    explicit LazyDesktopKeyring(std::chrono::milliseconds patience);
    ~LazyDesktopKeyring() override;
    LazyDesktopKeyring(const LazyDesktopKeyring&) = delete;
    LazyDesktopKeyring& operator=(const LazyDesktopKeyring&) = delete;

    Answer read(const QString& key) override;
    Answer write(const QString& key, const QString& password) override;
    Answer remove(const QString& key) override;

private:
    // The module's keyring; null, with problem_ set, when it could not be loaded.
    Keyring* keyring();

    std::chrono::milliseconds patience_;
    std::unique_ptr<Keyring> keyring_;
    QString problem_;
};

// The keyring module's entry (core/DesktopKeyringModule.cpp): a DesktopKeyring waiting at most patience,
// asking the executable whether the session bus closed.
extern "C" Q_DECL_EXPORT void fetchPublisherDesktopKeyring(std::chrono::milliseconds patience,
                                                           bool (*sessionBusClosed)(),
                                                           std::unique_ptr<Keyring>& made);
