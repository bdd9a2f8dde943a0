# Bash completion for vantrex-tool: the subcommands, each one's options, the
# values of --format, --paper, --table, --time, --baud and --tz (zone
# names), and data files by their extension. Installed into share/bash-completion/completions.

_vantrex_tool_zones() {
  local zoneinfo=${VANTREX_ZONEINFO:-/usr/share/zoneinfo} name
  COMPREPLY=()
  [[ none == "$1"* ]] && COMPREPLY+=(none)
  [[ -d $zoneinfo ]] || return
  # Zone names start with a capital; the database's own files do not.
  while IFS= read -r name; do
    [[ ${name#"$zoneinfo"/} == [A-Z]* ]] || continue
    if [[ -d $name ]]; then
      COMPREPLY+=("${name#"$zoneinfo"/}/")
    else
      COMPREPLY+=("${name#"$zoneinfo"/}")
    fi
  done < <(compgen -f -- "$zoneinfo/$1")
  [[ ${#COMPREPLY[@]} -eq 1 && ${COMPREPLY[0]} == */ ]] && compopt -o nospace 2>/dev/null
}

_vantrex_tool() {
  local cur prev words cword
  _init_completion || return

  local analysis="--limits --delay --cumulative --activation-energy --daily --tz --utc --fahrenheit"
  local commands="simulate info export plot report receive ports archive station"
  local sources="--archive --since --until"
  local command="" i
  for ((i = 1; i < cword; i++)); do
    if [[ ${words[i]} != -* ]]; then
      command=${words[i]}
      break
    fi
  done
  if [[ -z $command ]]; then
    COMPREPLY=($(compgen -W "$commands --help --version" -- "$cur"))
    return
  fi

  local options formats="" data="lbn"
  case $command in
    simulate)
      options="--device --pty-link --baud --pace --wait-xon --from --name --type --channels
               --scale --fahrenheit --records --interval --seconds --on-request --gap --start
               --repeat --bad-checksum --bad-block --noise --silence-after --silence
               --hangup-after --timeout --resend-after"
      data="" ;;
    info) options="--json -o --output $analysis $sources" ;;
    export)
      options="--format -o --output -d --directory --sep --decimal --time --bom $analysis
               $sources"
      formats="txt wks csv xlsx" ;;
    plot)
      options="--format -o --output --channel --width --height --overlay $analysis $sources"
      formats="svg png" ;;
    report)
      options="--format -o --output -d --directory --table --no-table --no-signoff --paper
               --overlay $analysis $sources"
      formats="pdf" ;;
    receive) options="--device --baud --timeout -o --output --archive --logger --tz"; data="" ;;
    archive)
      if [[ $cword -le 2 || ${words[2]} == -* ]]; then
        COMPREPLY=($(compgen -W "add list downloads verify log limits" -- "$cur"))
        return
      fi
      options="--archive --logger --tz --json" ;;
    ports) options="--all --dev --sys"; data="" ;;
    station)
      options="--port --baud --timeout --dir --name --archive --on-alarm --mail-to --smtp
               --mail-from --smtp-netrc --smtp-ca --json-log --log --config $analysis"
      data="" ;;
    *) return ;;
  esac

  case $prev in
    --format) COMPREPLY=($(compgen -W "$formats" -- "$cur")); return ;;
    --paper) COMPREPLY=($(compgen -W "a4 letter" -- "$cur")); return ;;
    --table) COMPREPLY=($(compgen -W "all excursions" -- "$cur")); return ;;
    --time) COMPREPLY=($(compgen -W "iso spreadsheet" -- "$cur")); return ;;
    --baud) COMPREPLY=($(compgen -W "300 600 1200 2400 4800 9600 19200 38400 57600 115200" -- "$cur")); return ;;
    --tz) _vantrex_tool_zones "$cur"; return ;;
    --from) _filedir lbn; return ;;
    -o | --output | --pty-link | --device | --port | --config | --log | --smtp-netrc | \
      --smtp-ca | --archive) _filedir; return ;;
    -d | --directory | --dev | --sys | --dir) _filedir -d; return ;;
    --logger | --limits | --delay | --cumulative | --activation-energy | --channel | --width | \
      --height | --sep | --decimal | --name | --type | --channels | --scale | --records | --interval | \
      --gap | --start | --repeat | --bad-checksum | --bad-block | --noise | --silence-after | \
      --silence | --hangup-after | --timeout | --resend-after | --on-alarm | --mail-to | --smtp | \
      --mail-from | --since | --until)
      return ;;
  esac

  if [[ $cur == -* || -z $data ]]; then
    COMPREPLY=($(compgen -W "$options --help" -- "$cur"))
  else
    _filedir "$data"
  fi
} &&
  complete -F _vantrex_tool vantrex-tool
