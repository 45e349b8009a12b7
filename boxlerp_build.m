function out = boxlerp_build()
%BOXLERP_BUILD  Build the boxlerp module for this MATLAB or Octave.
%   Run from the folder that holds this file:
%
%       boxlerp_build
%       addpath(fullfile(pwd, 'build', 'mex'))
%
%   builds build/mex/boxlerp.<mexext> with MATLAB's mex (in Octave, the
%   native function boxlerp.oct with mkoctfile), from the sources and with the flags that module.mk lists for
%   every shipped module, so it gives the same bits: no fused multiply-add
%   (-ffp-contract=off for GCC and clang; /fp:precise, without /fp:contract,
%   for MSVC) and never fast-math. The help file boxlerp.m goes beside it
%   (help boxlerp). It prints the file it built and the compiler. Any
%   folder will do, whatever its name holds (spaces, parentheses,
%   apostrophes, ampersands); a compile that fails ends with what the
%   compiler said.
%   FILE = boxlerp_build() also returns the module's path.

  root = fileparts(mfilename('fullpath'));
  if ~exist(fullfile(root, 'module.mk'), 'file')
    error('boxlerp_build: run it from the boxlerp source folder');
  end
  outdir = fullfile(root, 'build', 'mex');
  if ~exist(outdir, 'dir')
    mkdir(outdir);
  end
  % The module's sources and flags, from the recipe every build of it takes,
  % and this host's facts, from the platforms' table.
  recipe = read_recipe(fullfile(root, 'module.mk'));
  row = platform_row(read_recipe(fullfile(root, 'platforms.mk')), mexext());
  % The compiler is run from this folder and given only names relative to
  % it, which are the tree's own (letters, digits, _ . / -): a folder named
  % with a space, a parenthesis, an apostrophe or an ampersand never
  % reaches a command line, however mkoctfile or mex quote their words.
  here = pwd;
  cd(root);
  back = onCleanup(@() cd(here));
  if exist('OCTAVE_VERSION', 'builtin') ~= 0
    [built, compiler] = build_octave(recipe, row);
  else
    [built, compiler] = build_matlab(recipe, row);
  end
  file = fullfile(root, built);
  % The help file goes beside the module, so that help boxlerp shows it.
  copyfile(fullfile(root, 'targets', 'help', 'boxlerp.m'), outdir);
  fprintf('boxlerp_build: built %s with %s\n', file, compiler);
  % The self-test goes beside the module. The CMake builds make it from
  % the case files (into their own build folders); the release's source
  % archive carries it next to this file. A bare clone has none here.
  selftest = fullfile(root, 'boxlerp_selftest.m');
  if exist(selftest, 'file')
    copyfile(selftest, fullfile(outdir, 'boxlerp_selftest.m'));
    fprintf('boxlerp_build: check it with boxlerp_selftest (in %s)\n', outdir);
  else
    fprintf('boxlerp_build: no boxlerp_selftest.m beside boxlerp_build.m to check it with\n');
  end
  if nargout > 0
    out = file;
  end
end

function [file, compiler] = build_matlab(recipe, row)
  % The module declares the host operations itself (hostapi/), so the
  % interface is chosen here, from the row of platforms.mk: the size rule,
  % and the sizes of the MATLAB at hand (its mexsizes: 64-bit ones, the _730
  % operations with plain names on Linux, wherever it is 64-bit). Where the
  % row exports mexVersion, MATLAB's own mex links its version source in.
  ext = mexext();
  defines = module_defines(row.rule, row.mexsizes);
  cc = mex.getCompilerConfigurations('C++', 'Selected');
  if isempty(cc)
    error('boxlerp_build: no C++ compiler is set up for mex (see mex -setup C++)');
  end
  compiler = sprintf('%s %s', cc(1).Name, cc(1).Version);
  % Intel's compilers fuse multiply-adds and take fast-math shortcuts by
  % default and spell the options that stop them differently, so they would
  % build a module of other bits: refused, not half-configured.
  if ~isempty(strfind(cc(1).Manufacturer, 'Intel'))
    error('boxlerp_build: %s cannot build boxlerp with the same results; choose Microsoft Visual C++, GCC or clang with mex -setup C++', compiler);
  end
  if strcmp(cc(1).Manufacturer, 'Microsoft')
    flags = {['COMPFLAGS=$COMPFLAGS ' words(recipe.MSVC_OPTIONS)]};
  else
    arithmetic = recipe.ARITHMETIC_OPTIONS;
    if strcmp(row.arithmetic, 'x86_32')
      arithmetic = [arithmetic, recipe.X86_32_ARITHMETIC_OPTIONS];
    end
    flags = {['CXXFLAGS=$CXXFLAGS ' words([recipe.STANDARD_OPTIONS, arithmetic, recipe.MODULE_COMPILE_OPTIONS])]};
  end
  % Function syntax: each word is an argument of its own. mex reports a
  % failed compile with the compiler's own output and raises the error.
  outdir = fullfile('build', 'mex');
  sources = plain_names(recipe.MODULE_SOURCES);
  mex('-outdir', outdir, '-output', 'boxlerp', '-I.', defines{:}, flags{:}, sources{:});
  file = fullfile(outdir, ['boxlerp.' ext]);
end

function [file, compiler] = build_octave(recipe, row)
  % A native Octave function, boxlerp.oct: core and gateway are bound to the
  % adapter (targets/octave/adapter/), which answers their host operations
  % from Octave's own values, checks every size before it passes it on, and
  % alone sees Octave's headers, and to the call's ledger (targets/ledger/),
  % which serves the core's allocations and frees what a refused call held.
  % The size rule, the arithmetic and the file name are the row's of
  % platforms.mk.
  names = 'targets/octave/adapter/host_names.h';
  adapter = 'targets/octave/adapter/octave_function.cpp';
  ledger = 'targets/ledger/host_ledger.cpp';
  outdir = 'build/mex';
  objdir = 'build/mex/obj';
  if ~exist(objdir, 'dir')
    mkdir(objdir);
  end
  cxx = strtrim(mkoctfile('-p', 'CXX'));
  [~, version] = system([cxx ' --version']);
  version = strtrim(strtok(version, sprintf('\n')));
  gnu = isempty(strfind(version, 'clang'));
  arithmetic = recipe.ARITHMETIC_OPTIONS;
  x86_32 = ~isempty(regexp(computer(), '^i[3-6]86-', 'once'));
  if strcmp(row.arithmetic, 'x86_32') || (strcmp(row.arithmetic, 'host') && x86_32)
    arithmetic = [arithmetic, recipe.X86_32_ARITHMETIC_OPTIONS];
  end
  % The module throws nothing and keeps nothing a caller can see, but
  % keeps its unwind tables: Octave's error exit unwinds through it.
  module = [recipe.MODULE_COMPILE_OPTIONS, recipe.UNWIND_OPTIONS];
  % Setting XTRA_CXXFLAGS also drops Octave's default -pthread -fopenmp.
  env = struct('CXXFLAGS', ['-O2 ' words([arithmetic, module, module_defines(row.rule, row.sizes)])], ...
               'XTRA_CXXFLAGS', words(recipe.STANDARD_OPTIONS), 'LDFLAGS', '');
  if gnu && isunix() && ~ismac()
    % No start files: loading the module runs none of its code.
    env.LDFLAGS = words(recipe.OCTAVE_FUNCTION_LINK_OPTIONS);
  end
  restore = set_environment(env);
  cleanup = onCleanup(@() set_environment(restore));

  sources = plain_names(recipe.MODULE_SOURCES);
  objects = {};
  for i = 1:numel(sources)
    [~, base] = fileparts(sources{i});
    objects{end + 1} = [objdir '/' base '.o'];
    setenv('CXXFLAGS', [env.CXXFLAGS ' -include ' names]);
    run_mkoctfile(['compiling ' sources{i}], {'-c', '-I.', sources{i}, '-o', objects{end}});
  end
  % The adapter takes exceptions, and the help file's text as the
  % function's doc string.
  write_help_string('targets/help/boxlerp.m', [objdir '/boxlerp_help.inc']);
  setenv('CXXFLAGS', [env.CXXFLAGS ' ' words(recipe.OCTAVE_FUNCTION_ADAPTER_OPTIONS) ' -I' objdir]);
  objects{end + 1} = [objdir '/octave_function.o'];
  run_mkoctfile(['compiling ' adapter], {'-c', '-I.', adapter, '-o', objects{end}});
  % The ledger throws through the core's frames: exceptions too, and the
  % adapter's names.
  setenv('CXXFLAGS', [env.CXXFLAGS ' -include ' names ' ' words(recipe.OCTAVE_FUNCTION_ADAPTER_OPTIONS)]);
  objects{end + 1} = [objdir '/host_ledger.o'];
  run_mkoctfile(['compiling ' ledger], {'-c', '-I.', ledger, '-o', objects{end}});

  file = [outdir '/' row.file];
  link = {};
  if gnu && isunix() && ~ismac()
    exports = [objdir '/boxlerp.exports'];
    fid = fopen(exports, 'w');
    fprintf(fid, '%s', '{ global: Gboxlerp; local: *; };');
    fclose(fid);
    link = {['-Wl,--version-script=' exports], '-Wl,--as-needed'};
  end
  run_mkoctfile(['linking ' file], [{'-o', file}, objects, link, {'-lm'}]);
  compiler = sprintf('%s (%s, through mkoctfile of Octave %s)', cxx, version, OCTAVE_VERSION);
end

% The help block of the help file (the '%' lines after its function line)
% as C string literals, one per line, as targets/octave/adapter/help_string.awk
% makes them for the other Octave builds.
function write_help_string(help_file, out)
  lines = regexp(fileread(help_file), '\r?\n', 'split');
  fid = fopen(out, 'w');
  for i = 2:numel(lines)
    if isempty(lines{i}) || lines{i}(1) ~= '%'
      break;
    end
    text = strrep(strrep(lines{i}(2:end), '\', '\\'), '"', '\"');
    fprintf(fid, '"%s\\n"\n', text);
  end
  fclose(fid);
end

% Runs Octave's mkoctfile program with the words ARGS, each in double
% quotes as Octave's own mkoctfile function passes them, and with the
% compiler's messages (its standard error) kept: a failure ends with them.
function run_mkoctfile(what, args)
  % The program Octave's own mkoctfile function runs (the same folder).
  program = fullfile(feval('__octave_config_info__', 'bindir'), 'mkoctfile');
  command = ['"' program '"' sprintf(' "%s"', args{:}) ' 2>&1'];
  [status, output] = system(command);
  if status ~= 0
    error('boxlerp_build: %s failed (mkoctfile exited with %d):\n%s', what, status, output);
  end
  fprintf('%s', output);
end

% The recipe's file names are given to the compiler as they stand, so each
% must be a plain relative name that no shell or quoting changes.
function names = plain_names(names)
  for i = 1:numel(names)
    if isempty(regexp(names{i}, '^[A-Za-z0-9_./-]+$', 'once'))
      error('boxlerp_build: module.mk names a file that is not a plain relative name: %s', names{i});
    end
  end
end

% The module's recipe (module.mk): a struct with a field per NAME, the cell
% array of the words of its `NAME += words` lines. Any other line but a
% comment or a blank one is an error, as it is for CMake and make.
function recipe = read_recipe(file)
  fid = fopen(file, 'r');
  if fid < 0
    error('boxlerp_build: cannot read %s', file);
  end
  text = fread(fid, Inf, '*char')';
  fclose(fid);
  recipe = struct();
  lines = regexp(text, '\r?\n', 'split');
  for i = 1:numel(lines)
    line = lines{i};
    trimmed = strtrim(line);
    if isempty(trimmed) || trimmed(1) == '#'
      continue;
    end
    parts = regexp(line, '^([A-Z0-9_]+) \+= ([^#]*[^# \t])[ \t]*$', 'tokens', 'once');
    if isempty(parts)
      error('boxlerp_build: %s:%d: not a `NAME += words` line: %s', file, i, line);
    end
    if ~isfield(recipe, parts{1})
      recipe.(parts{1}) = {};
    end
    recipe.(parts{1}) = [recipe.(parts{1}), regexp(strtrim(parts{2}), '\s+', 'split')];
  end
end

% The row of platforms.mk for the mexext EXT (the row other where it has
% none), as a struct with a field per column; the last column takes the
% rest of the row's words.
function row = platform_row(table, ext)
  name = ['PLATFORM_' upper(ext)];
  if ~isfield(table, name)
    name = 'PLATFORM_OTHER';
  end
  w = table.(name);
  columns = table.PLATFORM_COLUMNS;
  n = numel(columns);
  if numel(w) < n
    error('boxlerp_build: platforms.mk: %s has no word for every column', name);
  end
  row = struct();
  for i = 1:n - 1
    row.(columns{i}) = w{i};
  end
  row.(columns{n}) = words(w(n:end));
end

% The definitions that give the gateway a size rule (ceiling or nearest)
% and a size interface (700 or 730).
function defines = module_defines(rule, sizes)
  defines = {};
  if strcmp(rule, 'nearest')
    defines{end + 1} = '-DBOXLERP_RULE_NEAREST';
  end
  if strcmp(sizes, '730')
    defines{end + 1} = '-DBOXLERP_HOST_SIZES_730';
  end
end

% strsplit and strjoin came with MATLAB R2013a: the 32-bit Intel Mac's
% MATLAB is older, so the words are split and joined without them.
function text = words(list)
  text = sprintf(' %s', list{:});
  text = text(2:end);
end

% Sets the environment variables named by the fields of values and returns
% their previous values in the same form.
function previous = set_environment(values)
  previous = struct();
  for name = fieldnames(values)'
    previous.(name{1}) = getenv(name{1});
    setenv(name{1}, values.(name{1}));
  end
end
