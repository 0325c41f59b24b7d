#pragma once

// Where LibreOffice is and how long one document may take in it.

#include <chrono>
#include <string>

namespace folioset::office {

struct OfficeSettings {
    // The office program (soffice.bin).
    std::string program = "/usr/lib/libreoffice/program/soffice.bin";
    // A document that takes longer is failed and the office restarted.
    std::chrono::seconds timeLimit{120};
    // Where a prepared profile is kept between runs (office/ProfileTemplate.h); none when empty.
    std::string templateFolder;
    // How many offices a run may use side by side; 0 lets the machine decide.
    int offices = 0;

    // FOLIOSET_OFFICE names another program, FOLIOSET_OFFICE_TIME_LIMIT another limit in
    // seconds, FOLIOSET_OFFICES the number of offices (1 or 2); the prepared profile is kept in
    // $XDG_CACHE_HOME/folioset (~/.cache/folioset).
    static OfficeSettings fromEnvironment();
};

// True when the program is there to be started.
bool officeInstalled(const OfficeSettings& settings);

} // namespace folioset::office
