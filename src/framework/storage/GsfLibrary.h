#pragma once
// The libgsf functions (and the GObject functions under them) the compound files call, taken
// from the library when a document is first read or written, so that libgsf and the GObject,
// GIO and XML libraries it links are not loaded at the program's start.
#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-input.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output.h>
#include <gsf/gsf-utils.h>
#include <glib-object.h>

struct GsfLibrary {
    decltype(&gsf_init) init = nullptr;
    decltype(&gsf_input_memory_new) inputMemoryNew = nullptr;
    decltype(&gsf_input_size) inputSize = nullptr;
    decltype(&gsf_input_read) inputRead = nullptr;
    decltype(&gsf_infile_get_type) infileGetType = nullptr;
    decltype(&gsf_infile_num_children) infileNumChildren = nullptr;
    decltype(&gsf_infile_name_by_index) infileNameByIndex = nullptr;
    decltype(&gsf_infile_msole_new) infileMsoleNew = nullptr;
    decltype(&gsf_infile_msole_get_class_id) infileMsoleGetClassId = nullptr;
    decltype(&gsf_output_get_type) outputGetType = nullptr;
    decltype(&gsf_output_write) outputWrite = nullptr;
    decltype(&gsf_output_close) outputClose = nullptr;
    decltype(&gsf_output_error) outputError = nullptr;
    decltype(&gsf_output_set_error) outputSetError = nullptr;
    decltype(&gsf_outfile_new_child) outfileNewChild = nullptr;
    decltype(&gsf_outfile_msole_new) outfileMsoleNew = nullptr;
    decltype(&gsf_outfile_msole_set_class_id) outfileMsoleSetClassId = nullptr;
    decltype(&g_object_new) objectNew = nullptr;
    decltype(&g_object_unref) objectUnref = nullptr;
    decltype(&g_type_register_static) typeRegisterStatic = nullptr;
    decltype(&g_type_check_instance_is_a) typeCheckInstanceIsA = nullptr;
    decltype(&g_error_free) errorFree = nullptr;
    decltype(&g_log_set_handler) logSetHandler = nullptr;

    // The functions, loaded on the first call; nullptr when the library or one of them is missing.
    static const GsfLibrary* Get();
};
