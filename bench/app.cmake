# The preview's fill of the largest program the window accepts.
add_executable(memolst_bench ${CMAKE_CURRENT_SOURCE_DIR}/memolst_bench.cpp)
target_link_libraries(memolst_bench PRIVATE listavo_app_lib listavo_test_support benchmark::benchmark)
target_compile_definitions(memolst_bench PRIVATE LISTAVO_CORPUS_DIR="${LISTAVO_CORPUS_DIR}")
