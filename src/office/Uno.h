#pragma once

// The C++ UNO pieces the office engine uses, and conversions between UTF-8 paths and text and
// UNO's strings and file URLs.

#include <algorithm>
#include <initializer_list>
#include <string>
#include <string_view>

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextCursor.hpp>
#include <com/sun/star/uno/Exception.hpp>
#include <com/sun/star/uno/Reference.hxx>
#include <com/sun/star/uno/Sequence.hxx>
#include <rtl/ustring.hxx>

namespace folioset::office {

namespace uno = com::sun::star::uno;
namespace css = com::sun::star;

inline rtl::OUString ou(std::string_view utf8) {
    return rtl::OUString(utf8.data(), static_cast<sal_Int32>(utf8.size()), RTL_TEXTENCODING_UTF8);
}

inline std::string utf8(const rtl::OUString& text) {
    return rtl::OUStringToOString(text, RTL_TEXTENCODING_UTF8).getStr();
}

// A file URL for an absolute or relative path.
rtl::OUString fileUrl(const std::string& path);

// Named arguments, as the office's loading and storing calls take them.
inline uno::Sequence<css::beans::PropertyValue>
properties(std::initializer_list<css::beans::PropertyValue> list) {
    uno::Sequence<css::beans::PropertyValue> sequence(static_cast<sal_Int32>(list.size()));
    std::copy(list.begin(), list.end(), sequence.getArray());
    return sequence;
}

// The name of the filter the office read `document` with, or "" when it does not say.
inline std::string loadedFilter(const uno::Reference<css::lang::XComponent>& document) {
    const uno::Reference<css::frame::XModel> model(document, uno::UNO_QUERY);
    if (!model.is()) {
        return {};
    }
    for (const css::beans::PropertyValue& arg : model->getArgs()) {
        if (arg.Name == "FilterName") {
            rtl::OUString name;
            arg.Value >>= name;
            return utf8(name);
        }
    }
    return {};
}

inline css::beans::PropertyValue property(const char* name, const uno::Any& value) {
    css::beans::PropertyValue p;
    p.Name = rtl::OUString::createFromAscii(name);
    p.Value = value;
    return p;
}

} // namespace folioset::office
