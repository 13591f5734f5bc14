# Installs the manual page with the paths of the prefix it is installed
# under. Run by `cmake --install` and by cpack, so that `--prefix`, DESTDIR
# and the Debian package (prefix /usr) each get a page that names only files
# under their own prefix. Expects VOREL_MAN_TEMPLATE, VOREL_MAN_STAGE (a
# folder of the build tree), VOREL_DATADIR, VOREL_MANDIR and VOREL_ZSH_DIR
# (relative to the prefix unless absolute) and VOREL_GZIP (empty when gzip
# is missing: the page is installed plain).
function(vorel_full_path out dir)
  if(IS_ABSOLUTE "${dir}")
    set(${out} "${dir}" PARENT_SCOPE)
  else()
    set(${out} "${CMAKE_INSTALL_PREFIX}/${dir}" PARENT_SCOPE)
  endif()
endfunction()
vorel_full_path(CMAKE_INSTALL_FULL_DATADIR "${VOREL_DATADIR}")
vorel_full_path(VOREL_ZSH_COMPLETION_DIR "${VOREL_ZSH_DIR}")
vorel_full_path(man1 "${VOREL_MANDIR}/man1")

file(MAKE_DIRECTORY "${VOREL_MAN_STAGE}")
set(page "${VOREL_MAN_STAGE}/vorel.1")
configure_file("${VOREL_MAN_TEMPLATE}" "${page}" @ONLY)
if(VOREL_GZIP)
  # Debian ships manual pages compressed; -n leaves the name and time out of
  # the archive so that the package is reproducible.
  execute_process(COMMAND "${VOREL_GZIP}" -9nf "${page}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip of the manual page failed")
  endif()
  set(page "${page}.gz")
endif()
file(INSTALL "${page}" DESTINATION "${man1}"
     PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
