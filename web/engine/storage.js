// The documents folder in the browser: IndexedDB behind emscripten's file system, read in before
// the engine starts and written back (all changed files in one transaction) when the page says.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir('/documents');
  FS.mount(IDBFS, {}, '/documents');
  addRunDependency('brindle-documents');
  FS.syncfs(true, function (error) {
    if (error) console.error('Brindle: the stored documents could not be read', error);
    removeRunDependency('brindle-documents');
  });
});
Module.brindlePersist = function (done) {
  FS.syncfs(false, function (error) {
    if (error) console.error('Brindle: the documents could not be stored', error);
    if (done) done(error);
  });
};
