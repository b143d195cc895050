/*
 * Fills one process-wide table of function pointers from the libgsf shared library and hands it
 * out only when every entry was found. Get does the loading on its first call and keeps the
 * outcome, so a failed load is not tried again and later calls just return the same pointer or
 * nullptr.
 */
#include "framework/storage/GsfLibrary.h"

#include "framework/system/SharedLibrary.h"

#include <type_traits>


namespace {

// Each entry of the table with its library name; the GObject and glib functions are found
// through libgsf, which links them.
template <class Table>
bool Resolve(SharedLibrary& library, Table& t)
{
    bool complete = true;
    // The function type comes from the field but the symbol is plain text, so a field paired with
    // the wrong name still compiles and is then called with the wrong signature.
    auto take = [&](auto& field, const char* name) {
        field = library.Function<std::remove_reference_t<decltype(field)>>(name);
        complete = complete && field;
    };
    take(t.init, "gsf_init");
    take(t.inputMemoryNew, "gsf_input_memory_new");
    take(t.inputSize, "gsf_input_size");
    take(t.inputRead, "gsf_input_read");
    take(t.infileGetType, "gsf_infile_get_type");
    take(t.infileNumChildren, "gsf_infile_num_children");
    take(t.infileNameByIndex, "gsf_infile_name_by_index");
    take(t.infileMsoleNew, "gsf_infile_msole_new");
    take(t.infileMsoleGetClassId, "gsf_infile_msole_get_class_id");
    take(t.outputGetType, "gsf_output_get_type");
    take(t.outputWrite, "gsf_output_write");
    take(t.outputClose, "gsf_output_close");
    take(t.outputError, "gsf_output_error");
    take(t.outputSetError, "gsf_output_set_error");
    take(t.outfileNewChild, "gsf_outfile_new_child");
    take(t.outfileMsoleNew, "gsf_outfile_msole_new");
    take(t.outfileMsoleSetClassId, "gsf_outfile_msole_set_class_id");
    take(t.objectNew, "g_object_new");
    take(t.objectUnref, "g_object_unref");
    take(t.typeRegisterStatic, "g_type_register_static");
    take(t.typeCheckInstanceIsA, "g_type_check_instance_is_a");
    take(t.errorFree, "g_error_free");
    take(t.logSetHandler, "g_log_set_handler");
    return complete;
}

} // namespace

const GsfLibrary* GsfLibrary::Get()
{
    static SharedLibrary library("libgsf-1.so.114");
    static GsfLibrary table;
    // Initialised after library and table, which it uses; all three are static because the
    // pointers are needed for the rest of the run.
    static const bool complete = Resolve(library, table);
    return complete ? &table : nullptr;
}
