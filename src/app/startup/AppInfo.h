#pragma once
// The program's name and version, the same in its window, its help and its desktop entry. The
// version is the build's (project(VERSION) in the top CMakeLists.txt).

#include <QString>

namespace app {

inline const QString programName = QStringLiteral("澄屿网络电视");
inline const QString executableName = QStringLiteral("chengyu-tv");
inline const QString programVersion = QStringLiteral(TV_VERSION);

inline QString programTitle()
{
    return programName + QStringLiteral(" V") + programVersion;
}

} // namespace app
