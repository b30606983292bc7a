#ifndef HMIBACKUP_H
#define HMIBACKUP_H

// Opaque handle of one open configuration file.
typedef struct _io_conf_inst _io_conf_inst_t;

// Key/value configuration files of the HMI ("[section]" headers, "key = value" lines), stored
// in the host's settings folder. One access is open, reads or writes, release; the writes of an
// access are stored atomically by the time ConfigFileRelease returns. Every call returns 0 on
// success and -1 on failure.
// Threading: a handle is used by one thread at a time; different handles are independent.
class CHmiBackUp
{
public:
    // Opens fileName (a bare file name) with defaultContent as the text of a file never written;
    // *inst receives a new handle, usable even when the file cannot be read.
    static int openConfigFile(_io_conf_inst_t** inst, const char* fileName, const char* defaultContent);
    // Leaves *value unchanged when the key is missing or not an integer.
    static int getIntegerValue(_io_conf_inst_t* inst, const char* section, const char* key, int* value);
    static int setIntegerValue(_io_conf_inst_t* inst, const char* section, const char* key, int value);
    // Stores pending writes and frees the handle.
    static int ConfigFileRelease(_io_conf_inst_t* inst);
};

#endif
