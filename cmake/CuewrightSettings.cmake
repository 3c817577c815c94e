# Addresses the product reaches outside the machine. They are settings of the build, not code:
# a release build sets its own values; the defaults point at a domain reserved for examples.
# The release feed: the update host's two paths, then the main web host's.
set (CUEWRIGHT_UPDATE_FEEDS "https://updates.example.com/v1/release/latest;https://updates.example.com/release-latest.json;https://www.example.com/wp-json/cuewright/v1/release/latest"
     CACHE STRING "Release-feed addresses (https), asked in this order")
set (CUEWRIGHT_MAKER_SITE "https://www.example.com" CACHE STRING "The maker's web site (the settings page's logo)")
set (CUEWRIGHT_PRODUCT_PAGE "https://www.example.com/cuewright" CACHE STRING "Product page")
set (CUEWRIGHT_RELEASES_PAGE "https://www.example.com/cuewright/releases" CACHE STRING "Releases page")
set (CUEWRIGHT_SUPPORT_MAILBOX "support@example.com" CACHE STRING "Support mailbox for feedback reports")

string (REPLACE ";" "|" _cuewright_feed_list "${CUEWRIGHT_UPDATE_FEEDS}")
set (CUEWRIGHT_SETTING_DEFINITIONS
    CUEWRIGHT_UPDATE_FEEDS="${_cuewright_feed_list}"
    CUEWRIGHT_MAKER_SITE="${CUEWRIGHT_MAKER_SITE}"
    CUEWRIGHT_PRODUCT_PAGE="${CUEWRIGHT_PRODUCT_PAGE}"
    CUEWRIGHT_RELEASES_PAGE="${CUEWRIGHT_RELEASES_PAGE}"
    CUEWRIGHT_SUPPORT_MAILBOX="${CUEWRIGHT_SUPPORT_MAILBOX}")
