#pragma once

#include "platform/Platform.h"

// Windows only: the rules a settings file's access lists must meet, apart from the file, so that they can
// be checked on any security descriptor. Wine keeps no access list on a file: it shows one made from the
// file's Unix mode.
namespace platform {

// Only this account, the administrators and the system may change the file or what its folder holds, or
// who may: the refusal and its detail as readSettingsFile gives them, and whether everyone may read the
// file. The descriptors are self-relative, with owner and access list; folderDescriptor is null
// when the folder's could not be read.
SettingsFileRead judgeSettingsRights(const void* fileDescriptor, const void* folderDescriptor,
                                     const QString& folder);

} // namespace platform
