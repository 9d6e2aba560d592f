#pragma once

#include <QString>

namespace platform {

// The user's standard folders, from the XDG base and user directories (QStandardPaths).
// Tests move them by pointing HOME and the XDG_* variables at a temporary folder.
// None of these creates the folder.
class StandardPaths {
public:
    static QString documentsFolder();
    static QString downloadsFolder();
    static QString cachesFolder();
    static QString desktopFolder();
    // $XDG_CONFIG_HOME/Kestrova
    static QString configFolder();
    // $XDG_DATA_HOME/Kestrova
    static QString dataFolder();
};

} // namespace platform
