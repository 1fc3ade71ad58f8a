# Build-time settings of the client. Every one has a safe default; the demo
# overrides the API host to point at the local fake platform.

set(TVR_API_HOST "https://api.durevarir.com" CACHE STRING "API host: an https address without a trailing slash (http only for loopback)")
set(TVR_OSS_PUBLIC_HOST "durevarir.oss-public.durevarir.com" CACHE STRING "Object-storage public endpoint host (lower case)")
set(TVR_OSS_INTERNAL_HOST "durevarir.oss-internal.durevarir.com" CACHE STRING "Object-storage internal endpoint host (lower case)")
set(TVR_DEVICE_ID "TVRDESKTOP-0000000000000000001" CACHE STRING "Fixed device identifier: 30 letters, digits or hyphens")
set(TVR_USER_MANUAL_URL "https://www.durevarir.com/manual" CACHE STRING "Address of the user manual")
set(TVR_ABOUT_COMPANY "durevarir" CACHE STRING "Company line of the about page")
set(TVR_ABOUT_COPYRIGHT "Copyright © 2026 durevarir" CACHE STRING "Copyright line of the about page")
set(TVR_REPORT_PHONE "400-820-0000" CACHE STRING "Telephone number for reporting illegal or harmful content (feedback page)")
set(TVR_LEGAL_EMAIL "legal@durevarir.com" CACHE STRING "Legal e-mail address for reports (feedback page)")
set(TVR_OFFICE_VIEWER_HOST "view.officeapps.live.com" CACHE STRING "Host of the online viewer that opens Word documents of search results")
set(TVR_BUILD_NUMBER "8" CACHE STRING "Build number sent as app_version")

string(REGEX REPLACE "/+$" "" TVR_API_HOST "${TVR_API_HOST}")
if(NOT TVR_API_HOST MATCHES "^https://[^/]+")
  if(NOT TVR_API_HOST MATCHES "^http://(127\\.0\\.0\\.1|localhost|\\[::1\\])(:[0-9]+)?$")
    message(FATAL_ERROR "TVR_API_HOST must be an https address (http only for a loopback host): ${TVR_API_HOST}")
  endif()
endif()

if(NOT TVR_DEVICE_ID MATCHES "^[A-Za-z0-9-]+$")
  message(FATAL_ERROR "TVR_DEVICE_ID may hold only letters, digits and hyphens")
endif()
string(LENGTH "${TVR_DEVICE_ID}" _tvr_device_id_length)
if(NOT _tvr_device_id_length EQUAL 30)
  message(FATAL_ERROR "TVR_DEVICE_ID must be 30 characters long")
endif()

foreach(_host IN ITEMS TVR_OSS_PUBLIC_HOST TVR_OSS_INTERNAL_HOST)
  string(TOLOWER "${${_host}}" ${_host})
endforeach()
