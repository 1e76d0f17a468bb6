#pragma once
// Which host files a candidate game directory holds.

#include "data/HostFiles.h"

#include <array>

namespace orvanel {

// The eight files a game directory must hold before it can be loaded, in the
// order of the chooser's check boxes.
inline constexpr std::array<HostFile, 8> RequiredHostFiles = {
    HostFile::PlanetNm, HostFile::RaceNm, HostFile::HullSpec, HostFile::TrueHull,
    HostFile::PData,    HostFile::BData,  HostFile::Ship,     HostFile::Ufo,
};

struct HostFileCheck {
    std::array<bool, 8> found{};   // by check box
    bool stormFiles = false;       // STORM.NM and GREY.HST are both there
    bool shipXy = false;           // SHIPXY.HST is there

    // All eight required files are there.
    bool complete() const;
    // The first check box whose file is missing, or -1.
    int firstMissing() const;
};

// Looks at `dir` (with or without a trailing "/"); names count without regard
// to case. Changes nothing.
HostFileCheck checkHostFiles(const QString& dir);

} // namespace orvanel
