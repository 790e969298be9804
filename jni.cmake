# The phone's native library over JNI (libchaatcart.so): the game with the bridge that calls the
# Java activity, and the native methods that activity calls back. Built beside the desktop
# program when a JDK is found; tests/jni starts a real Java VM against it.
option(CHAATCART_JNI "Build the JNI library and its tests (needs a JDK)" ON)

if(CHAATCART_JNI AND TARGET game_objects)
  # Debian has no default-java link: without JAVA_HOME, the JDK is the one javac belongs to.
  if(NOT JAVA_HOME AND NOT DEFINED ENV{JAVA_HOME})
    find_program(CHAATCART_JAVAC javac)
    if(CHAATCART_JAVAC)
      file(REAL_PATH ${CHAATCART_JAVAC} javac_path)
      cmake_path(GET javac_path PARENT_PATH java_bin)
      cmake_path(GET java_bin PARENT_PATH JAVA_HOME)
    endif()
  endif()
  find_package(Java 17 COMPONENTS Development QUIET)
  find_package(JNI COMPONENTS JVM QUIET)
  if(NOT JNI_FOUND OR NOT Java_JAVAC_EXECUTABLE)
    chaatcart_left_out("the JNI library and its tests: no JDK found (openjdk-17-jdk-headless)")
  endif()
endif()

if(CHAATCART_JNI AND JNI_FOUND AND Java_JAVAC_EXECUTABLE)
  # The game's objects go into a shared library as well.
  set_target_properties(engine game_objects PROPERTIES POSITION_INDEPENDENT_CODE ON)
  file(GLOB jni_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/app/jni/*.cpp)
  add_library(chaatcart_jni SHARED $<TARGET_OBJECTS:game_objects> ${jni_sources})
  target_include_directories(chaatcart_jni PUBLIC ${PROJECT_SOURCE_DIR})
  # The whole engine is inside, so that a program using the library shares its one director.
  target_link_libraries(chaatcart_jni PUBLIC JNI::JNI PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,engine>")
  # Everything the library needs is in it or in the system's libraries, as a phone's loader wants.
  target_link_options(chaatcart_jni PRIVATE -Wl,--no-undefined)
  set_target_properties(chaatcart_jni PROPERTIES OUTPUT_NAME chaatcart
                                                 LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/jni)
endif()
