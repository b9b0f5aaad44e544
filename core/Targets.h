#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <optional>

// Where a new entry goes in the game's folder: the root folder or one of three archives. Each target fixes
// the entry's Verb and LocalFileOrDir, written exactly as the game client looks for them (".\Graphics.xfs"
// and ".\sound.xfs" differ in case from the captions).
struct Target {
    QString commandLineName; // root, avatar, graphics, sound
    QString caption;         // the window's radio button
    QString verb;
    QString localFileOrDir;
};

// In the order of the window's radio buttons.
const std::array<Target, 4>& targets();
std::optional<Target> targetNamed(QStringView commandLineName);
