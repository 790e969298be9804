# Makes the screenshots the metainfo shows: the program plays bhel puri by itself, headless, with
# a fixed seed, and a picture is kept of each screen some seconds after it came in.
#   cmake -DPROGRAM=chaatcart -DLIST=screenshots.txt -DOUT=dir -P screenshots.cmake
# Each line of LIST is "name|scene|seconds after the scene came in|caption".
cmake_minimum_required(VERSION 3.25)
set(run ${OUT}/run)
file(REMOVE_RECURSE ${run})
file(MAKE_DIRECTORY ${run}/home)

function(play trace)
  execute_process(COMMAND ${PROGRAM} --headless --mute --seed 1 --autoplay bhel --home ${run}/home
                          --gallery ${run}/gallery --trace ${trace} ${ARGN}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the bot did not play bhel puri to its end (status ${rc}):\n${out}")
  endif()
endfunction()

# Where each screen first came in.
play(${run}/scenes.jsonl)
file(STRINGS ${run}/scenes.jsonl entries REGEX "\"event\":\"scene\"")
foreach(entry IN LISTS entries)
  string(JSON name GET "${entry}" name)
  string(JSON t GET "${entry}" t)
  if(NOT DEFINED came_in_${name})
    set(came_in_${name} ${t})
  endif()
endforeach()

file(STRINGS ${LIST} shots)
set(at "")
set(names "")
set(last -1)
foreach(shot IN LISTS shots)
  string(REPLACE "|" ";" fields "${shot}")
  list(GET fields 0 name)
  list(GET fields 1 scene)
  list(GET fields 2 after)
  if(NOT DEFINED came_in_${scene})
    message(FATAL_ERROR "the bot never reached ${scene} for the screenshot ${name}")
  endif()
  # Whole seconds after the second the scene came in.
  string(REGEX REPLACE "\\..*" "" second "${came_in_${scene}}")
  math(EXPR t "${second} + 1 + ${after}")
  if(NOT t GREATER last)
    message(FATAL_ERROR "the screenshot ${name} comes before the one above it: list them in order")
  endif()
  set(last ${t})
  list(APPEND at --screenshot-at ${t})
  list(APPEND names ${name})
endforeach()

play(${run}/shots.jsonl ${at} --screenshot-dir ${run}/shots)
file(STRINGS ${run}/shots.jsonl saved REGEX "\"event\":\"screenshot\"")
list(LENGTH saved count)
list(LENGTH names wanted)
if(NOT count EQUAL wanted)
  message(FATAL_ERROR "${count} screenshots saved, ${wanted} wanted")
endif()
# The shots come in time order, which is the list's order.
foreach(i RANGE 1 ${count})
  math(EXPR i "${i} - 1")
  list(GET saved ${i} line)
  list(GET names ${i} name)
  string(JSON file GET "${line}" file)
  file(COPY_FILE ${file} ${OUT}/${name}.png)
endforeach()
file(REMOVE_RECURSE ${run})
