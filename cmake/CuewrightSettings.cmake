# Addresses the product reaches outside the machine. They are settings of the build, not code, and
# a build without them reaches nobody: no release feed is asked (Software Update says the build
# has none; "CUEWRIGHT_UPDATE_API" still adds one at run time), no web page is linked, and a
# feedback report goes to the clipboard instead of a mail. A release build sets its own, e.g.
#   cmake -DCUEWRIGHT_UPDATE_FEEDS="https://updates.maker.example/v1/release/latest;..."
#         -DCUEWRIGHT_SUPPORT_MAILBOX=support@maker.example ...
set (CUEWRIGHT_UPDATE_FEEDS "" CACHE STRING "Release-feed addresses (https), asked in this order, separated by ;")
set (CUEWRIGHT_MAKER_SITE "" CACHE STRING "The maker's web site (the settings page's logo)")
set (CUEWRIGHT_PRODUCT_PAGE "" CACHE STRING "Product page")
set (CUEWRIGHT_RELEASES_PAGE "" CACHE STRING "Releases page (offered for downloads and when a check fails)")
set (CUEWRIGHT_SUPPORT_MAILBOX "" CACHE STRING "Support mailbox for feedback reports")

# Build folders configured before the defaults were emptied still hold the placeholders of a domain
# reserved for examples, which no build should contact: they are cleared.
foreach (_setting CUEWRIGHT_UPDATE_FEEDS CUEWRIGHT_MAKER_SITE CUEWRIGHT_PRODUCT_PAGE CUEWRIGHT_RELEASES_PAGE CUEWRIGHT_SUPPORT_MAILBOX)
    get_property (_help CACHE ${_setting} PROPERTY HELPSTRING)

    if ("${${_setting}}" MATCHES "(^|[/.@;])example\\.com([/;]|$)")
        message (STATUS "${_setting} held a placeholder of example.com; cleared")
        set (${_setting} "" CACHE STRING "${_help}" FORCE)
    endif()
endforeach()

string (REPLACE ";" "|" _cuewright_feed_list "${CUEWRIGHT_UPDATE_FEEDS}")
set (CUEWRIGHT_SETTING_DEFINITIONS
    CUEWRIGHT_UPDATE_FEEDS="${_cuewright_feed_list}"
    CUEWRIGHT_MAKER_SITE="${CUEWRIGHT_MAKER_SITE}"
    CUEWRIGHT_PRODUCT_PAGE="${CUEWRIGHT_PRODUCT_PAGE}"
    CUEWRIGHT_RELEASES_PAGE="${CUEWRIGHT_RELEASES_PAGE}"
    CUEWRIGHT_SUPPORT_MAILBOX="${CUEWRIGHT_SUPPORT_MAILBOX}")
