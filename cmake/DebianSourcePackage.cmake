# plovin_debian_source_package(<package> <cache dir> <result variable>)
#
# Sets <result variable> to the unpacked tree of Debian's source package
# <package>, fetched when the project is configured with apt-get source,
# which checks the files against the checksums in Debian's signed index and
# unpacks them with dpkg-source (Debian package dpkg-dev). apt is given a
# deb-src entry and a lists directory of its own below <cache dir>, so that
# the system's apt configuration and state stay as they are; the tree is
# unpacked in <cache dir>/source. A tree unpacked before is used as it is,
# with no network.
#
# PLOVIN_DEBIAN_MIRROR  the Debian archive (default http://deb.debian.org/debian)
# PLOVIN_DEBIAN_SUITE   the release whose sources are fetched (default: this
#                       system's, from /etc/os-release)

set(PLOVIN_DEBIAN_MIRROR http://deb.debian.org/debian
    CACHE STRING "The Debian archive that source packages are fetched from")
set(PLOVIN_DEBIAN_SUITE ""
    CACHE STRING "The Debian release whose source packages are fetched (empty: this system's)")

function(plovin_debian_source_package package cache result)
    set(stamp ${cache}/unpacked)
    if(EXISTS ${stamp})
        file(READ ${stamp} tree)
        if(IS_DIRECTORY "${tree}")
            set(${result} ${tree} PARENT_SCOPE)
            return()
        endif()
    endif()

    find_program(PLOVIN_APT_GET apt-get)
    find_program(PLOVIN_DPKG_SOURCE dpkg-source)
    set(keyring /usr/share/keyrings/debian-archive-keyring.gpg)
    if(NOT PLOVIN_APT_GET OR NOT PLOVIN_DPKG_SOURCE OR NOT EXISTS ${keyring})
        message(FATAL_ERROR "Debian's ${package} source package is fetched with apt-get source, "
                            "which needs apt, dpkg-dev (dpkg-source) and "
                            "debian-archive-keyring: install them (the scripts do).")
    endif()
    set(suite ${PLOVIN_DEBIAN_SUITE})
    if(NOT suite)
        file(STRINGS /etc/os-release codename REGEX "^VERSION_CODENAME=")
        string(REGEX REPLACE "^VERSION_CODENAME=\"?([^\"]*)\"?$" "\\1" suite "${codename}")
    endif()
    if(NOT suite)
        message(FATAL_ERROR "No Debian release to fetch ${package} from: set PLOVIN_DEBIAN_SUITE "
                            "(this system's /etc/os-release names none)")
    endif()

    file(REMOVE_RECURSE ${cache})
    file(MAKE_DIRECTORY ${cache}/apt/lists/partial ${cache}/apt/archives/partial
         ${cache}/apt/sources.list.d ${cache}/source)
    file(WRITE ${cache}/apt/sources.list
         "deb-src [signed-by=${keyring}] ${PLOVIN_DEBIAN_MIRROR} ${suite} main\n")
    # Run as root, apt would hand the download to its own unprivileged
    # user, which cannot write here; the caller's user downloads instead.
    execute_process(COMMAND id -un OUTPUT_VARIABLE user OUTPUT_STRIP_TRAILING_WHITESPACE)
    set(apt_get
        ${PLOVIN_APT_GET}
        -o Dir::Etc::SourceList=${cache}/apt/sources.list
        -o Dir::Etc::SourceParts=${cache}/apt/sources.list.d
        -o Dir::State::Lists=${cache}/apt/lists
        -o Dir::Cache=${cache}/apt
        -o Dir::Cache::pkgcache=
        -o Dir::Cache::srcpkgcache=
        -o APT::Sandbox::User=${user}
        -q)

    message(STATUS "Fetching Debian's ${package} source package (${suite}, from "
                   "${PLOVIN_DEBIAN_MIRROR}) into ${cache}")
    foreach(step update source)
        set(arguments ${step})
        if(step STREQUAL "source")
            set(arguments source ${package})
        endif()
        execute_process(COMMAND ${apt_get} ${arguments}
                        WORKING_DIRECTORY ${cache}/source
                        RESULT_VARIABLE status
                        OUTPUT_VARIABLE output ERROR_VARIABLE output)
        if(NOT status EQUAL 0)
            message(FATAL_ERROR "apt-get ${arguments} failed (${status}): is ${PLOVIN_DEBIAN_MIRROR} "
                                "reachable? Its output:\n${output}")
        endif()
    endforeach()
    file(GLOB trees LIST_DIRECTORIES true ${cache}/source/${package}-*)
    set(tree)
    foreach(candidate IN LISTS trees)
        if(IS_DIRECTORY ${candidate})
            set(tree ${candidate})
        endif()
    endforeach()
    if(NOT tree)
        message(FATAL_ERROR "apt-get source ${package} left no source tree in ${cache}/source")
    endif()
    file(WRITE ${stamp} ${tree})
    message(STATUS "Fetching Debian's ${package} source package - ${tree}")
    set(${result} ${tree} PARENT_SCOPE)
endfunction()
