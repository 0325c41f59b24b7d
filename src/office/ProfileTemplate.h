#pragma once

// A prepared office profile kept between runs. A new profile's first start ends with a request
// to start again (exit 81) once the office has laid the profile out; a profile made from a copy
// of one laid out before serves at its first start. The copy is taken only from a profile whose
// office has exited, and a run copies it out under a passing name that is renamed into place
// whole, so no run ever reads a profile in use or half written.

#include <string>

namespace folioset::office {

struct OfficeSettings;

class ProfileTemplate {
  public:
    // The template for the office of `settings`, kept in settings.templateFolder; none when
    // that is empty. The template's name tells the office build and Folioset's own profile
    // settings apart, so that another office, or another version of either, makes its own.
    explicit ProfileTemplate(const OfficeSettings& settings, const std::string& registry);

    // Copies the template into the profile folder `user` (the office's "user" folder). False,
    // with nothing copied that counts, when there is no template or it cannot be read.
    bool copyInto(const std::string& user) const;
    // Keeps a copy of `user`, laid out by an office that has exited, as the template, in place
    // of any older one; never raises: a run without a template only starts a little slower.
    void keep(const std::string& user) const;

  private:
    std::string folder_;
    std::string path_;
};

} // namespace folioset::office
